#pragma once
// Forms of subsystems that are not built yet still exist under their names, so that the program
// creates, docks and shows them like the real ones. Each such form shows only its caption and a
// line saying that it is not built yet; a dialog shown modally is closed with Cancel.

#include <QString>

class QWidget;

/// The line every form that is not built yet shows.
QString NotBuiltText();

/// Names the form, gives it its caption and puts two lines on it: the caption and NotBuiltText().
/// A base panel gets them on its scrolled client.
void InstallNotBuiltText(QWidget* form, const QString& objectName, const QString& caption);
