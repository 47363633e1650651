#pragma once
// What the panels' redraw benchmarks share: the widget application and a channel list with one RS485
// channel and meter 1 on it, for the panel under test to show.

#include "../shell/MainWindowBenchmarkKit.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"

struct TOneMeterList {
  TAllChannelsZovSc list;
  TSchZovSc* meter = nullptr;

  explicit TOneMeterList(int com = 25) {
    BenchmarkWidgetApplication();
    TChProp properties;
    properties.ComPort = com;
    list.AddChannel(properties);
    meter = list.AddMeter(1);
  }
};
