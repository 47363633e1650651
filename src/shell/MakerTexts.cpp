#include "shell/MakerTexts.h"

#include "platform/VersionValues.h"

namespace {

QString BuildValueOr(const char* value, const char* fallback) {
  const QString text = QString::fromUtf8(value).trimmed();
  return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

}  // namespace

QString MakerName() {
  return BuildValueOr(ZOV_COMPANY_NAME, "Zov");
}

QString MakerWebAddress() {
  return BuildValueOr(ZOV_WEB_SITE, "https://www.example.org/");
}

QString MakerSupportMail() {
  return BuildValueOr(ZOV_SUPPORT_MAIL, "support@example.org");
}

QString MakerCopyrightLine() {
  return QStringLiteral("Разработчики программ Zov, 2024–2025");
}

QStringList DevelopersList() {
  return {
      QStringLiteral("Руководитель разработки — 2024–2025"),
      QStringLiteral("Разработка протокола обмена со счетчиками — 2024–2025"),
      QStringLiteral("Разработка пользовательского интерфейса — 2024–2025"),
      QStringLiteral("Испытания и поверочные стенды — 2025"),
      QStringLiteral("Служба сервисной поддержки — 2025"),
  };
}

QString BuiltInSupportText() {
  return QStringLiteral("Службы сервисной поддержки продуктов ") + MakerName() + QStringLiteral("\n\n") +
         QStringLiteral("Электронная почта: ") + MakerSupportMail() +
         QStringLiteral(", телефон: +7 (000) 000-00-00\n") + QStringLiteral("Веб-сайт: ") +
         MakerWebAddress() + QStringLiteral("\n\n") +
         QStringLiteral(
             "Условия сервисной поддержки определяются действующими ценами и обстоятельствами "
             "и могут быть изменены без предварительного уведомления.");
}
