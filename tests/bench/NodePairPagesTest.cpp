// The whole program, offscreen, started on a settings file with one channel of eight meters: read and
// unread meters of each family (0, 1, 2 and 7). The user clicks one node, then another, for every
// pair of node kinds (each meter, the channel, a meter's pages) in both orders: the page shown for the
// second node must show exactly what it shows when it is the first page the program shows, nothing
// carried over from the node before.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidgetItem>
#include <functional>
#include <string>
#include <vector>

#include "ShownProgram.h"
#include "model/Schzovsc.h"
#include "platform/ComPortMap.h"
#include "platform/DateTime.h"
#include "shell/MainWForm.h"
#include "shell/SettingsKit.h"
#include "shell/TreeViewMain.h"
#include "support/MeterEmulatorSetupState.h"
#include "support/PromptDouble.h"
#include "support/TestEnvironment.h"
#include "support/WindowInput.h"

namespace nodepairpagestest {

namespace {

constexpr int Families[] = {0, 1, 2, 7};
/// Meters 1..4 are read, of the families in that order; meters 5..8 are not read, of the same
/// families.
constexpr int MeterCount = 8;

int FamilyOf(int address) { return Families[(address - 1) % 4]; }
bool ReadMeter(int address) { return address <= 4; }

/// What the parameters of a read meter hold: each meter other values, a family-7 meter its production
/// year alone.
void FillMeter(TSchZovSc& meter) {
  const int address = meter.Address;
  const int family = FamilyOf(address);
  const zovemu::TEmuSetupBytes identity = zovemu::EmuFamilyIdentity(family);
  meter.DevInfo.Assign(QByteArray(reinterpret_cast<const char*>(identity.data()), qsizetype(identity.size())));
  if (!ReadMeter(address)) return;
  meter.ParamsReadTime = EncodeDate(2026, 3, 4) + address / 24.0;
  meter.PointName = QStringLiteral("Точка %1").arg(address);
  meter.FirmwareMajor = 3 + std::uint32_t(address);
  meter.FirmwareMinor = 7;
  meter.CommercialSliceInterval = 30;
  meter.TechnicalSliceInterval = 3;
  meter.LastAccessTime = EncodeDate(2026, 3, 1);
  meter.LastAccessLevel = 1;
  meter.RunTimeSinceReset = 93784 * std::uint32_t(address);
  meter.ProductionYearOnly = family == 7 ? 1 : 0;
  meter.ProductionYear = 2020;
  meter.ProductionDate = EncodeDate(2019, 5, address);
  meter.VerificationDate = EncodeDate(2024, 6, address);
  meter.TsState = 0x0F;
  meter.CurrentRatio = {float(10 * address), 45000.0};
  meter.VoltageRatio = {float(address), 45000.0};
  meter.FirmwareMd5 = QStringLiteral("ABCDEF%1").arg(address);
  meter.VerificationMode = address % 2;
  meter.ConnectionScheme = 1;
  meter.ConnectionSchemeReadTime = 45000.0;
}

/// Everything a shown page says, by the path of object names of what says it: texts of labels, edits,
/// buttons, combo and spin boxes, grid cells and heads. Date and time edits follow the clock and are
/// left out.
QMap<QString, QString> TextsOf(const QWidget& page) {
  QMap<QString, QString> texts;
  const auto path = [&page](const QWidget& widget) {
    QString name;
    for (const QWidget* at = &widget; at != nullptr && at != &page; at = at->parentWidget())
      name = (at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName()) +
             QLatin1Char('/') + name;
    return name;
  };
  for (const QWidget* widget : page.findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(&page)) continue;
    const QString at = path(*widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts[at] += label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) texts[at] += edit->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
      texts[at] += button->text() + (button->isChecked() ? QStringLiteral(" [x]") : QString());
    if (const auto* box = qobject_cast<const QComboBox*>(widget)) texts[at] += box->currentText();
    if (const auto* spin = qobject_cast<const QSpinBox*>(widget)) texts[at] += spin->text();
    if (const auto* grid = qobject_cast<const QTableWidget*>(widget)) {
      for (int column = 0; column < grid->columnCount(); ++column) {
        if (grid->isColumnHidden(column)) continue;
        if (const QTableWidgetItem* head = grid->horizontalHeaderItem(column))
          texts[at + QStringLiteral("head %1").arg(column)] = head->text();
        for (int row = 0; row < grid->rowCount(); ++row)
          if (const QTableWidgetItem* cell = grid->item(row, column))
            texts[at + QStringLiteral("%1,%2").arg(row).arg(column)] = cell->text();
      }
    }
  }
  return texts;
}

/// One node the user clicks, by the texts of its path below the channel root.
struct TNodeKind {
  std::string name;
  QStringList path;
};

std::vector<TNodeKind> NodeKinds() {
  std::vector<TNodeKind> kinds;
  for (int address = 1; address <= MeterCount; ++address)
    kinds.push_back({(ReadMeter(address) ? "read" : "unread") + std::string(" family ") +
                         std::to_string(FamilyOf(address)),
                     {QStringLiteral("Канал 11"), QStringLiteral("Счетчик %1").arg(address)}});
  kinds.push_back({"channel", {QStringLiteral("Канал 11")}});
  // The pages of a read family-0 and a read family-7 meter.
  for (const int address : {1, 4})
    for (const char* page : {"Текущие данные", "Энергия", "Журналы событий"})
      kinds.push_back({std::string(page) + " of meter " + std::to_string(address),
                       {QStringLiteral("Канал 11"), QStringLiteral("Счетчик %1").arg(address), QString::fromUtf8(page)}});
  return kinds;
}

class NodePairPages : public ::testing::Test {
 protected:
  void SetUp() override {
    zovtest::Prompts().Clear();
    ClearComPortOverrides();
    QStringList lines = {"[MainPar]", "0ChComPort=11"};
    for (int k = 0; k < MeterCount; ++k) lines << QStringLiteral("0SchAdr%1=%2").arg(k).arg(k + 1);
    settingstest::WriteBytes(TSettingsFile::DefaultPath(), settingstest::Cp1251(lines));
  }
  void TearDown() override { zovtest::Prompts().CheckAllUsed(); }

  /// Starts the program with the meters filled, lets the user work in the shown window, then closes it.
  static void RunAndClose(const std::function<void(TMainForm&)>& user) {
    const auto fill = [](TMainForm& form) {
      for (const auto& channel : form.ChannelList.Channels)
        for (const auto& meter : channel->Meters) FillMeter(*meter);
    };
    ASSERT_EQ(benchtest::RunShownAndClose(user, fill), 0);
  }
  /// The user clicks the node; the page then shown.
  static const QWidget* Click(TMainForm& form, const TNodeKind& kind) {
    QTreeWidgetItem* node = form.TreeViewMain->topLevelItem(0);
    for (const QString& text : kind.path) {
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; node != nullptr && i < node->childCount() && next == nullptr; ++i)
        if (node->child(i)->text(0) == text) next = node->child(i);
      node = next;
    }
    EXPECT_NE(node, nullptr) << kind.name;
    if (node == nullptr) return nullptr;
    form.TreeViewMain->scrollToItem(node);
    zovtest::ClickThroughWindow(*form.TreeViewMain->viewport(), Qt::LeftButton,
                                form.TreeViewMain->visualItemRect(node).center());
    EXPECT_EQ(form.TreeViewMain->currentItem(), node) << kind.name;
    for (QWidget* page : form.MainFramePanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (page->isVisible() && page->objectName() != QLatin1String("MainFramePanelCaption")) return page;
    ADD_FAILURE() << "no page for " << kind.name;
    return nullptr;
  }

  zovtest::TFreshHome home_;
};

TEST_F(NodePairPages, APageShowsNothingOfTheNodeShownBefore) {
  const std::vector<TNodeKind> kinds = NodeKinds();
  std::vector<QMap<QString, QString>> first(kinds.size());
  for (std::size_t k = 0; k < kinds.size(); ++k)
    RunAndClose([&](TMainForm& form) {
      if (const QWidget* page = Click(form, kinds[k])) first[k] = TextsOf(*page);
    });

  RunAndClose([&](TMainForm& form) {
    for (std::size_t before = 0; before < kinds.size(); ++before) {
      for (std::size_t after = 0; after < kinds.size(); ++after) {
        if (before == after) continue;
        Click(form, kinds[before]);
        const QWidget* page = Click(form, kinds[after]);
        if (page == nullptr) continue;
        const QMap<QString, QString> shown = TextsOf(*page);
        QStringList differ;
        for (auto it = first[after].begin(); it != first[after].end(); ++it)
          if (shown.value(it.key(), QStringLiteral("<not shown>")) != it.value())
            differ << it.key() + QStringLiteral(": \"") + shown.value(it.key(), QStringLiteral("<not shown>")) +
                          QStringLiteral("\" instead of \"") + it.value() + QLatin1Char('"');
        for (auto it = shown.begin(); it != shown.end(); ++it)
          if (!first[after].contains(it.key())) differ << it.key() + QStringLiteral(": \"") + it.value() + QStringLiteral("\" not shown first");
        EXPECT_TRUE(differ.isEmpty()) << kinds[before].name << " then " << kinds[after].name << ":\n"
                                      << differ.join(QLatin1Char('\n')).toStdString();
      }
    }
  });
}

}  // namespace

}  // namespace nodepairpagestest
