/*
 * Holds the one shared BackendScreens object, made on first use of Current.
 */
#include "backend/BackendScreens.h"

namespace kestrel {

LoadingScreen::~LoadingScreen() = default;
MenuLoadingPanel::~MenuLoadingPanel() = default;

BackendScreens& BackendScreens::Current() {
  static BackendScreens screens;
  return screens;
}

}  // namespace kestrel
