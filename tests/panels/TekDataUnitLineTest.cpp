// The current-data panel's two built buttons against the meter emulator: "Анализ" opens the
// monitoring dialog only for a meter whose parameters were read, and "Запросить по маске..." sends
// the mask of the dialog after OK and nothing after Cancel; the mask button shows by family.

#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QXYSeries>
#include <cmath>

#include "model/AllchannelsLineKit.h"
#include "model/ValueTexts.h"
#include "panels/Analiz.h"
#include "panels/EventArhUnitKit.h"
#include "panels/MaskForm.h"
#include "panels/PanelKit.h"
#include "panels/TekDataUnit.h"
#include "support/EmuRequestKeys.h"
#include "support/ModalHand.h"

namespace tekdataunitlinetest {

namespace {

const zovemu::TEmuKey ByMaskKey{1, 1, 7};
using zovemu::CloseSessionKey;

class TekDataUnitLine : public paneltest::TPanelLine {
 protected:
  TekDataUnitLine() {
    panel_.SetChannels(&list_);
    panel_.AnalizDialog = &analiz_;
    panel_.MaskDialog = &mask_;
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(list_.CurrentChannel->Meters.front().get());
    eventpanel::Identify(Meter(), 2);
    panel_.CurrentObjectChanged();
  }
  TSchZovSc& Meter() { return *list_.CurrentChannel->Meters.front(); }

  TFormAnaliz analiz_;
  TMaskFrm mask_;
  TTekDataForm panel_;
  zovtest::TModalHand hand_;
};

TEST_F(TekDataUnitLine, AnalysisOpensOnlyForAMeterWhoseParametersWereRead) {
  Meter().ParamsReadTime = 0;
  panel_.BtnAnaliz->click();
  EXPECT_TRUE(hand_.Seen().isEmpty());
  Meter().ParamsReadTime = 45000;
  TAllChannelsZovSc* given = nullptr;
  hand_.Then([&](QDialog& dialog) {
    given = analiz_.Channels;
    EXPECT_EQ(&dialog, &analiz_);
    analiz_.Button2->click();
  });
  panel_.BtnAnaliz->click();
  EXPECT_EQ(hand_.Seen(), QStringList{QStringLiteral("FormAnaliz")});
  EXPECT_EQ(given, &list_);
  EXPECT_EQ(emu_.RequestCount(), 0u);
}

TEST_F(TekDataUnitLine, TheMaskIsSentAfterOkAndNothingAfterCancel) {
  hand_.Then([&](QDialog&) {
    mask_.B1->setText(QStringLiteral("0F"));
    mask_.B3->setText(QStringLiteral("a"));
    mask_.Button2->click();
  });
  panel_.QByMaskButton->click();
  EXPECT_EQ(emu_.RequestCount(), 0u);
  hand_.Then([&](QDialog&) { mask_.Button1->click(); });
  panel_.QByMaskButton->click();
  std::vector<zovemu::TEmuRecord> sent;
  for (const auto& record : emu_.Requests())
    if (record.frame.classId == 1 && record.frame.operation == 7) sent.push_back(record);
  ASSERT_EQ(sent.size(), 1u);
  // The texts typed before the Cancel are still the mask.
  EXPECT_EQ(sent[0].frame.data, (zovemu::TEmuBytes{0x0F, 0xFF, 0x0A, 0xFF, 0xFF}));
  EXPECT_EQ(Keys().back(), CloseSessionKey);
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(progress_.Caption(), QStringLiteral("Идёт опрос счетчика"));
}

TEST_F(TekDataUnitLine, AFailedMaskReadIsShownUnderTheParameterCaption) {
  emu_.AddRule(paneltest::Match(ByMaskKey), {zovemu::TEmuReply::Answer(5)});
  hand_.Then([&](QDialog&) { mask_.Button1->click(); });
  ExpectBox();
  panel_.QByMaskButton->click();
  EXPECT_TRUE(TakeWarning().startsWith(QStringLiteral("Запрос параметров счетчика|")));
  EXPECT_NE(Keys().back(), CloseSessionKey);
}

TEST_F(TekDataUnitLine, TheMaskButtonShowsForEveryFamilyButSeven) {
  for (const auto& [family, shown] : {std::pair{7, false}, std::pair{2, true}, std::pair{0, true}}) {
    eventpanel::Identify(Meter(), family);
    panel_.CurrentObjectChanged();
    EXPECT_EQ(!panel_.QByMaskButton->isHidden(), shown) << family;
  }
}

// ---- The vector diagrams and the per-phase angle texts. ----

TEST_F(TekDataUnitLine, AngleTextsFollowEachPhasesPowerVector) {
  const struct {
    double p, q;
    const char* angle;  ///< the power vector's direction
  } phases[] = {{1000, 0, "0"}, {0, 500, "90"}, {-500, -500, "-135"}};
  Meter().InstantReadTime = 45000;
  for (int k = 0; k < 3; ++k) {
    Meter().InstantValues[std::size_t(k)] = phases[k].p;
    Meter().InstantValues[std::size_t(4 + k)] = phases[k].q;
  }
  panel_.ShowCurrentData();
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const QString expected = QLatin1String(phases[k].angle) + QStringLiteral("° (") +
                             PhaseAngleToText(k, phases[k].p, phases[k].q) + QLatin1Char(')');
    EXPECT_EQ(panel_.PhaseAngleText(k), expected);
    EXPECT_EQ(panel_.PhaseAngleLabels[std::size_t(k)]->text(), expected);
  }
  EXPECT_EQ(panel_.PhaseAngleText(3), QString());
}

/// The far ends of the vectors a diagram shows now, in the order they are drawn.
QList<QPointF> ShownVectors(const QChartView& view) {
  QList<QPointF> ends;
  for (QAbstractSeries* series : view.chart()->series())
    if (series->isVisible()) ends << static_cast<QXYSeries*>(series)->at(1);
  return ends;
}

void ExpectVectors(const QList<QPointF>& shown, const QList<QPointF>& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(shown[i].x(), expected[i].x(), 1e-9);
    EXPECT_NEAR(shown[i].y(), expected[i].y(), 1e-9);
  }
}

QPointF End(double angle, double length) {
  return {length * std::cos(angle), length * std::sin(angle)};
}

// A meter with its values read, another never read, then the first again: each shows its own
// vectors and none left from the meter before.
TEST_F(TekDataUnitLine, DiagramsShowTheSelectedMetersVectorsAndNoneOfTheMeterBefore) {
  Meter().InstantReadTime = 45000;
  const double p[] = {1000, 0, -400}, q[] = {0, 500, -300}, current[] = {2, 4, 1};
  for (int k = 0; k < 3; ++k) {
    Meter().InstantValues[std::size_t(k)] = p[k];
    Meter().InstantValues[std::size_t(4 + k)] = q[k];
    Meter().InstantValues[std::size_t(16 + k)] = current[k];
  }
  Meter().InstantValues[3] = 600;
  Meter().InstantValues[7] = 200;
  QList<QPointF> readPhases, voltagesOnly;
  for (int k = 0; k < 3; ++k) {
    readPhases << End(PhaseAngleRadians(k, 0, 0), 1.0) << End(PhaseAngleRadians(k, p[k], q[k]), 0.8 * current[k] / 4);
    voltagesOnly << End(PhaseAngleRadians(k, 0, 0), 1.0);
  }
  const QList<QPointF> readPower{End(std::atan2(200.0, 600.0), 1.0)};
  list_.AddMeter(2);
  TSchZovSc* first = &Meter();
  TSchZovSc* unread = list_.CurrentChannel->Meters.back().get();
  const struct {
    TSchZovSc* meter;
    const QList<QPointF>& phases;
    QList<QPointF> power;
  } steps[] = {{first, readPhases, readPower}, {unread, voltagesOnly, {}}, {first, readPhases, readPower}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.meter == first ? "read" : "unread");
    list_.SelectNodeByData(step.meter);
    panel_.CurrentObjectChanged();
    ExpectVectors(ShownVectors(*panel_.Chart2), step.phases);
    ExpectVectors(ShownVectors(*panel_.Chart1), step.power);
  }
}

TEST_F(TekDataUnitLine, ChartsDrawIntoPicturesOfTheAskedSizeAndKeepTheirTitleSize) {
  Meter().InstantReadTime = 45000;
  for (int k = 0; k < 3; ++k) {
    Meter().InstantValues[std::size_t(k)] = 1100;
    Meter().InstantValues[std::size_t(4 + k)] = 250;
    Meter().InstantValues[std::size_t(16 + k)] = 5;
  }
  Meter().InstantValues[3] = 3300;
  Meter().InstantValues[7] = 750;
  panel_.ShowCurrentData();
  for (int chart : {1, 2}) {
    SCOPED_TRACE(chart);
    QChart* shown = (chart == 1 ? panel_.Chart1 : panel_.Chart2)->chart();
    const int titleSize = shown->titleFont().pointSize();
    const QImage image = panel_.DrawChart(chart, QSize(141, 150), 5);
    EXPECT_EQ(image.size(), QSize(141, 150));
    EXPECT_EQ(shown->titleFont().pointSize(), titleSize);
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).saturation() > 100) ++coloured;
    EXPECT_GT(coloured, 20);
  }
}

}  // namespace

}  // namespace tekdataunitlinetest
