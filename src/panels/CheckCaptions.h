#pragma once
// The captions of the boxes that refuse what the user entered in a panel or a parameter dialog.

#include <QString>

/// The caption of a box that refuses the entered data.
inline const QString CheckCaption = QStringLiteral("Проверка данных");
/// The caption of a box that refuses one edited parameter.
inline const QString EditCaption = QStringLiteral("Редактирование параметра");
