#pragma once
// The captions of the boxes and progress runs of a data exchange with a meter, the same in every
// window that talks to one.

#include <QString>

/// The caption of the boxes and progress runs of a data exchange with a meter.
inline const QString ExchangeCaption = QStringLiteral("Обмен данными");
/// The shorter caption that the firmware windows and some steps of the programming protocol carry.
inline const QString ExchangeCaptionShort = QStringLiteral("Обмен данных");
