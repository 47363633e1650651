#pragma once
// One measuring device of the OMICRON test set as the bench configuration file describes it: the
// texts are kept as written in the file (dates too), for the protocol of the run.

#include <QString>

struct TestOmikronConf {
  QString deviceName;
  QString deviceFactoryNumber;
  QString devicePoverkaDateFrom;
  QString devicePoverkaDateTo;
};
