// The frequency counter's receive path fed arbitrary chunks as its port delivers them, with requests
// opened in between: bytes count only while a request is open, a reply completes exactly when it
// first holds its length or more, nothing is added to a complete one, and a complete reply reads as
// a finite number.
//
// Input: chunks, each a header byte (bits 0..5 the length, bit 7: open a request first, taking the
// next byte modulo 32 as the reply length) and its bytes.
#include <QApplication>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bench/CntTestNSetupFrm.h"
#include "bench/omicron/OmicronNumbers.h"
#include "platform/Win1251.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Nothing is written below the program folder; the form needs no screen.
  setenv("ZOVCONF_HOME", "/dev/null/zovconf", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_freq_counter";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TCntTestNSetupForm* form = new TCntTestNSetupForm;  // one form for the run, as in the program
  form->LogsMemo->clear();
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t header = data[at++];
    if ((header & 0x80) != 0 && at < size) {
      form->CounterReply.clear();
      form->CounterReplyComplete = false;
      form->CounterReplyLength = data[at++] % 32;
    }
    const std::size_t length = std::min<std::size_t>(header & 0x3F, size - at);
    const bool wasComplete = form->CounterReplyComplete;
    const qsizetype before = form->CounterReply.size();
    form->FrequencyCounterReceived(data + at, std::int32_t(length));
    at += length;
    const qsizetype after = form->CounterReply.size();
    if (wasComplete && after != before) std::abort();
    if (!wasComplete && after != before + qsizetype(length)) std::abort();
    if (!wasComplete && length > 0 && form->CounterReplyComplete != (after >= form->CounterReplyLength))
      std::abort();
  }
  if (form->CounterReplyComplete) {
    const double value = TCntTestNSetupForm::ParseNumber(DecodeWin1251(form->CounterReply));
    if (!std::isfinite(value)) std::abort();
  }
  return 0;
}
