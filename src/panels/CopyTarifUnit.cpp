#include "panels/CopyTarifUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/OkCancelDialog.h"

TCopyTarifForm* CopyTarifForm = nullptr;

namespace {

QVBoxLayout* Titled(QLabel* label, QListWidget* list) {
  auto* column = new QVBoxLayout;
  column->addWidget(label);
  column->addWidget(list);
  return column;
}

}  // namespace

TCopyTarifForm::TCopyTarifForm(QWidget* parent)
    : QDialog(parent),
      SrcLabel(new QLabel(QStringLiteral("Копировать тариф из ..."), this)),
      SrcListBox(new QListWidget(this)),
      DstLabel(new QLabel(QStringLiteral("Копировать тариф в ..."), this)),
      DstListBox(new QListWidget(this)),
      OkButton(new QPushButton(QStringLiteral("Ok"), this)),
      CancelButton(new QPushButton(QStringLiteral("Отмена"), this)) {
  setObjectName(QStringLiteral("CopyTarifForm"));
  setWindowTitle(QStringLiteral("Копирование тарифного расписания"));
  SrcListBox->setObjectName(QStringLiteral("SrcListBox"));
  DstListBox->setObjectName(QStringLiteral("DstListBox"));
  OkButton->setObjectName(QStringLiteral("OkButton"));
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  SrcListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  DstListBox->setSelectionMode(QAbstractItemView::MultiSelection);
  auto* lists = new QHBoxLayout;
  lists->addLayout(Titled(SrcLabel, SrcListBox));
  lists->addLayout(Titled(DstLabel, DstListBox));
  LayOutOkCancelDialog(this, {lists}, OkButton, CancelButton);
}

void TCopyTarifForm::Fill(const QStringList& items, int source) {
  SrcListBox->clear();
  DstListBox->clear();
  SrcListBox->addItems(items);
  DstListBox->addItems(items);
  SrcListBox->setCurrentRow(source);
}

bool TCopyTarifForm::ShowModal() {
  return exec() == QDialog::Accepted;
}
