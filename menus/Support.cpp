/*
 * Picks the five slot views of a tab; any number other than 0 gives the ReinfCardUI set.
 */
#include "menus/Support.h"

namespace kestrel {

std::vector<Support::H<ActiveCardUI>> Support::SlotViews(int tab) const {
  if (tab == 0)
    return {supportCardUI1, supportCardUI2, supportCardUI3, supportCardUI4, supportCardUI5};
  return {ReinfCardUI1, ReinfCardUI2, ReinfCardUI3, ReinfCardUI4, ReinfCardUI5};
}

}  // namespace kestrel
