#pragma once
// The started main window with the emulated meter on a pseudo-terminal, the real commissioning
// input form and current-data panel, and a report module that hands out the built-in commissioning
// layout and keeps what the last preview would have shown.

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "model/Channelzovsc.h"
#include "panels/TekDataUnit.h"
#include "platform/NumberText.h"
#include "platform/Report.h"
#include "platform/ReportLayout.h"
#include "reports/PrepVklFormUnit.h"
#include "shell/MainWFormLineKit.h"
#include "support/NoSleepClock.h"

namespace commissioningtest {

/// The report module as the main window sees it: the commissioning form from the program's own
/// resources; a preview only records the pages it would show.
class TVklReports final : public TReportPreviewHooks {
 public:
  TVklReports() : Vkl(LoadReportLayout(QStringLiteral(":/reports/Vkl.xml"))) {}
  void SetPreviewCallbacks(TClick pictureClick, TClick memoClick) override {
    PictureClick = std::move(pictureClick);
    MemoClick = std::move(memoClick);
  }
  TReport* ReportForm(const QString& name) override {
    return name == QLatin1String("frxReportVkl") ? Vkl.get() : nullptr;
  }
  void ShowPreview(TReport& report) override {
    ++Previews;
    Shown = report.Prepared();
  }
  QStringList* ElementList(int) override { return nullptr; }
  void BindUserDataSet(int, int) override {}

  /// The object of the last preview of that name; null when there is none.
  const TReportObject* Object(const QString& name) const {
    for (const TPreparedPage& page : Shown.Pages)
      for (const TReportObject& object : page.Objects)
        if (object.Name == name) return &object;
    return nullptr;
  }
  QString Text(const char* name) const {
    const TReportObject* object = Object(QLatin1String(name));
    return object != nullptr ? object->Text : QStringLiteral("<none>");
  }
  bool Visible(const char* name) const {
    const TReportObject* object = Object(QLatin1String(name));
    return object != nullptr && object->Visible;
  }

  std::unique_ptr<TReport> Vkl;
  int Previews = 0;
  TPreparedReport Shown;
  TClick PictureClick;
  TClick MemoClick;
};

/// The system clock without sleeps whose wall time stands still; its steady time may be held at a
/// chosen moment too, as a click "one second after the preview opened" needs.
class TProtocolClock final : public TClock {
 public:
  void SetNow(TDateTime now) { inner_.SetNow(now); }
  /// From now on the steady time stands `ms` after `from`; HoldSteady(-1, 0) lets it run again.
  void HoldSteady(std::int64_t from, std::int64_t ms) { held_ = from < 0 ? -1 : from + ms; }
  TDateTime Now() override { return inner_.Now(); }
  std::int64_t SteadyMs() override { return held_ >= 0 ? held_.load() : inner_.SteadyMs(); }
  std::int64_t SteadyNs() override { return inner_.SteadyNs(); }
  void Sleep(std::int64_t ms) override { inner_.Sleep(ms); }
  bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t timeoutMs,
               const std::function<bool()>& pred) override {
    return inner_.WaitFor(lock, cv, timeoutMs, pred);
  }

 private:
  zovtest::TNoSleepClock inner_;
  std::atomic<std::int64_t> held_{-1};
};

class TCommissioningTest : public shelltest::TMainFormLineTest {
 protected:
  /// The report module the main window is handed.
  virtual TReportPreviewHooks& Module() { return reports_; }

  void SetUp() override {
    savedSeparator_ = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char('.'));
    clock_.SetNow(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    input_.SchemesFolder = home_.File(QStringLiteral("Schemes"));
    THostedPanels hosted = Hosted();
    hosted.SchSborDM = &Module();
    hosted.PrepVklForm = &input_;
    hosted.TekDataCharts = &tek_;
    form_->SetHostedPanels(hosted);
    form_->StartUp();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    tek_.SetChannels(&List());
  }
  void TearDown() override {
    SetDecimalSeparator(savedSeparator_);
    shelltest::TMainFormLineTest::TearDown();
  }

  /// The line channel with the emulated meter, the meter's node selected.
  TSchZovSc* SelectLineMeter() {
    TChannelZovSc* channel = AddLineChannel();
    if (channel == nullptr) return nullptr;
    TSchZovSc* meter = channel->GetMeterByAddress(shelltest::LineMeter);
    List().SelectNodeByData(meter);
    return meter;
  }
  void UpdateMeter(const std::function<void(zovemu::TEmuMeterState&)>& change) {
    emu_.UpdateMeter(shelltest::LineMeter, change);
  }
  /// Phase voltages (instantaneous values 14..16) of the emulated meter.
  void SetVoltages(double ua, double ub, double uc) {
    UpdateMeter([&](zovemu::TEmuMeterState& m) {
      m.reading.current.values[13] = ua;
      m.reading.current.values[14] = ub;
      m.reading.current.values[15] = uc;
    });
  }
  void SetScheme(std::uint8_t scheme) {
    UpdateMeter([&](zovemu::TEmuMeterState& m) { m.setup.params[53] = {scheme, 0}; });
  }
  /// A bitmap of one colour written into the program's scheme folder; its full path.
  QString WriteScheme(const QString& relative, QSize size, QColor colour = Qt::blue) {
    const QString path = home_.File(QStringLiteral("Schemes/") + relative);
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }

  TProtocolClock clock_;
  TClockScope clockScope_{clock_};
  TVklReports reports_;
  TPrepVklForm input_;
  TTekDataForm tek_;
  QChar savedSeparator_;
};

}  // namespace commissioningtest
