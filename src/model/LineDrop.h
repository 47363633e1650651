#pragma once
// Result 3 means two things: the meter's own refusal ("Неверный пароль доступа или Не открыт сеанс
// связи") and, from the driver, a line that is gone. Callers that must tell them apart ask here.

#include <QString>

class TDrvZOVSC;

/// Result 3 that is not the meter's answer: the channel is no longer open, or the driver says so.
bool IsLineDropResult(const TDrvZOVSC& driver, int result, const QString& message);
