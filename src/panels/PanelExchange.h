#pragma once
// The exchange that every query of a data panel makes with the channel list's selected meter:
// open the selected channel, start the progress run, open the session, run one meter-object read,
// close the session and end the run. The read reports its steps to the progress window's text line
// and bar through the reporter it is handed, and may grow the bar.
//
// Failures come back as false with a text: empty when the channel could not be opened (the channel
// routine has shown its own box), the session routine's text (it has shown its box too), or the
// read's text. A failed read leaves the session to the meter's time-out. A read the user cancelled
// leaves a text that contains OperationCancelledText (IsCancelledText). The run is ended on every
// path, also when the read throws.

#include <QString>
#include <functional>

class TAllChannelsZovSc;
class TSchZovSc;
class TStepReporter;

/// The meter-object read of one exchange: true on success, else false with the reason in `error`.
using TMeterRead = std::function<bool(TSchZovSc& meter, QString& error, TStepReporter& steps)>;

/// One exchange: the progress window's caption, its first text line, the bar's starting maximum and
/// the read.
struct TMeterExchange {
  QString Caption;
  QString Text;
  int Steps = 1;
  TMeterRead Read;
};

/// Runs the exchange on the channel list's selected meter; `error` is emptied first. False, with an
/// empty text and nothing sent, when no meter is selected or another run holds the meter or its
/// channel. True only when the session was closed.
bool RunMeterExchange(TAllChannelsZovSc& channels, const TMeterExchange& exchange, QString& error);

/// True when the text says the user cancelled the exchange: such a failure is never reported.
bool IsCancelledText(const QString& error);
