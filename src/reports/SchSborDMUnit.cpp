#include "reports/SchSborDMUnit.h"

#include <utility>

TSchSborDM* SchSborDM = nullptr;

TSchSborDM::TSchSborDM(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("SchSborDM"));
}

void TSchSborDM::SetPreviewCallbacks(TClick pictureClick, TClick memoClick) {
  OnPictureClick = std::move(pictureClick);
  OnMemoClick = std::move(memoClick);
}
