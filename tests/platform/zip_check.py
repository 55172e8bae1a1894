#!/usr/bin/env python3
"""Python's zipfile as a second opinion on the program's archives.

  zip_check.py check ARCHIVE   testzip() must find nothing; prints "name<TAB>size<TAB>crc" per entry
  zip_check.py make ARCHIVE    writes an archive the program's reader must read (see make())
"""
import io
import sys
import zipfile


class Unseekable(io.RawIOBase):
    """A sink zipfile cannot seek back in, so that it writes data descriptors."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


def check(path):
    with zipfile.ZipFile(path) as z:
        bad = z.testzip()
        if bad is not None:
            print("bad entry:", bad)
            return 1
        for i in z.infolist():
            print("%s\t%d\t%08x" % (i.filename, i.file_size, i.CRC))
    return 0


def make(path):
    text = "".join("line %d of a settings file\r\n" % i for i in range(20000)).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr("Opera6.ini", text)
        z.writestr("Mail/", b"")
        z.writestr(zipfile.ZipInfo("Mail/empty.mbs"), b"")
        z.writestr("Lesezeichen/Gr\u00fc\u00dfe.adr", "K\u00e4se".encode(), zipfile.ZIP_STORED)
    # The same entries once more, streamed: sizes and CRC come after the data.
    with open(path + ".stream", "wb") as f, zipfile.ZipFile(Unseekable(f), "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("Opera6.ini", "w") as e:
            e.write(text)
        with z.open("small.txt", "w") as e:
            e.write(b"abc")
    return 0


if __name__ == "__main__":
    sys.exit({"check": check, "make": make}[sys.argv[1]](sys.argv[2]))
