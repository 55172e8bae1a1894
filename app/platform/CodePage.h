#pragma once
// The system's ANSI code page, as the files the browser reads are written in it.

#include "ini/IniDocument.h"

namespace kestrune {

const ini::Charset& AnsiCharset();

}  // namespace kestrune
