#pragma once
// The application's title, the caption of its message boxes (the class library's Application->Title).

#include <QString>

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);
