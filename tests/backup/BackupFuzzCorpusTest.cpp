// The backup description reader's fuzzer seed corpus and every fault it has found, replayed as
// regression tests.
#include <gtest/gtest.h>

#include "../../fuzz/BackupTarget.h"
#include "CorpusReplay.h"

namespace {

TEST(BackupFuzzCorpus, EveryDescriptionIsRefusedOrReadAndWrittenAgainAlike) {
  kestrune::testing::ReplayCorpus("backup", kestrune::fuzz::CheckBackupDescription);
}

}  // namespace
