// The result dialog of the stand-alone nominal-loss calculation.

#include "panels/RezultNomLossAuth.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "panels/NomLossAuth.h"
#include "platform/NumberText.h"

TFormDialogBoxYesNoDonotAsk* FormDialogBoxYesNoDonotAsk = nullptr;

namespace {

constexpr double LargestShown = 40000000;

}  // namespace

TFormDialogBoxYesNoDonotAsk::TFormDialogBoxYesNoDonotAsk(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormDialogBoxYesNoDonotAsk"));
  setWindowTitle(QStringLiteral("Результат расчета номинальных потерь мощности:"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
  auto* group = new QGroupBox(QStringLiteral("Номинальные потери:"), this);
  auto* grid = new QGridLayout(group);
  grid->addWidget(new QLabel(QStringLiteral("Зимний сезон"), group), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Летний сезон"), group), 0, 2);
  QLineEdit** winter[] = {&LineLossActiveEdit,   &CuprumLossActiveEdit,   &FerrumLossActiveEdit,
                          &LineLossReactiveEdit, &CuprumLossReactiveEdit, &FerrumLossReactiveEdit};
  QLineEdit** summer[] = {&LineLossActiveEdit_Sm,   &CuprumLossActiveEdit_Sm,   &FerrumLossActiveEdit_Sm,
                          &LineLossReactiveEdit_Sm, &CuprumLossReactiveEdit_Sm, &FerrumLossReactiveEdit_Sm};
  for (int row = 0; row < 6; ++row) {
    auto* caption = new QLabel(QString::fromUtf8(NominalLossCaptions()[row]), group);
    caption->setTextFormat(Qt::PlainText);
    grid->addWidget(caption, row + 1, 0);
    for (int season = 0; season < 2; ++season) {
      auto* field = new QLineEdit(group);
      field->setReadOnly(true);
      const QString name =
          QString::fromLatin1(NominalLossFields()[std::size_t(row)]->Name) + QStringLiteral("Edit");
      field->setObjectName(season == 0 ? name : name + QStringLiteral("_Sm"));
      *(season == 0 ? winter : summer)[row] = field;
      grid->addWidget(field, row + 1, 1 + season);
    }
  }
  auto* column = new QVBoxLayout(this);
  column->addWidget(group);
}

void TFormDialogBoxYesNoDonotAsk::FillResult(const std::array<TLossSeasonParams, 2>& result) {
  const std::array<QLineEdit*, 6> fields[2] = {
      {LineLossActiveEdit, CuprumLossActiveEdit, FerrumLossActiveEdit, LineLossReactiveEdit,
       CuprumLossReactiveEdit, FerrumLossReactiveEdit},
      {LineLossActiveEdit_Sm, CuprumLossActiveEdit_Sm, FerrumLossActiveEdit_Sm, LineLossReactiveEdit_Sm,
       CuprumLossReactiveEdit_Sm, FerrumLossReactiveEdit_Sm}};
  for (int season = 0; season < 2; ++season)
    for (std::size_t i = 0; i < 6; ++i) {
      const double value = std::min(result[std::size_t(season)].Value(*NominalLossFields()[i]), LargestShown);
      fields[season][i]->setText(FormatFloat(QStringLiteral("0.#####"), value));
    }
}

void TFormDialogBoxYesNoDonotAsk::ShowResult(const std::array<TLossSeasonParams, 2>& result) {
  FillResult(result);
  exec();
}
