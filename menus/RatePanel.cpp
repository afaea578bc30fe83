/*
 * Turns a star press into a review page or a support offer. Enabling picks the layout for the
 * build's store and hides the support button, which only a press below five stars brings back.
 */
#include "menus/RatePanel.h"

#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::Show;

void RatePanel::Awake() {
  for (size_t i = 0; i < starButtons.size(); ++i) {
    // The list holds the layouts one after the other, five buttons each: index 7 is the second
    // layout's third star, 7 % 5 + 1 = 3.
    const auto stars = static_cast<int32_t>(i % 5) + 1;
    menu_ui::OnClick(starButtons[i], this, [this, stars] { SelectStar(stars); });
  }
  menu_ui::OnClick(btnSupport, this, [this] { opensupport(); });
}

void RatePanel::OnEnable() {
  SetLayout();
  Show(btnSupport, false);
}

void RatePanel::SetLayout() {
  Show(starsOther, market != 0);
  Show(starsBazaar, market == 0);
}

void RatePanel::SelectStar(int32_t num) {
  // Any star counts as rated and is saved at once, before a page can take the player out of the
  // game.
  platform::PlayerPrefs::SetInt(PrefsKeys::Rated, 1);
  platform::PlayerPrefs::Save();
  if (num >= 5) {
    OpenReviewPage();
    close();
    return;
  }
  Show(btnSupport, true);
}

void RatePanel::OpenReviewPage() {
  const std::string& page = market == 0 ? bazaarReviewPage : market == 1 ? myketReviewPage : "";
  if (market != 0 && market != 1)
    return;
  MainMenu* menu = MainMenu::instance();
  if (page.empty() || menu == nullptr || !menu->openPage) {
    // The panel still closes after this, as SelectStar() does not look at the outcome.
    platform::LogInfo("Rating: no review page to open for store " + std::to_string(market));
    return;
  }
  menu->openPage(page);
}

void RatePanel::opensupport() {
  if (MainMenu* menu = MainMenu::instance())
    menu->support();
  close();
}

void RatePanel::close() {
  gameObject().SetActive(false);
}

}  // namespace kestrel
