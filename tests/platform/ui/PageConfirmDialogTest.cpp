/*
 * Checks that a page opens only when its address is acceptable and the player presses the open
 * button. The fixture replaces the dialog's launch callback with one that records the address, so
 * no browser is started, and its button helper clicks through the real object tree. A request must
 * be accepted before a button can be pressed.
 */
#include "platform/ui/PageConfirmDialog.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {
namespace {

class PageConfirmDialogTest : public ::testing::Test {
 protected:
  PageConfirmDialogTest() {
    SetLogEcho(false);
    dialog.launch = [this](const std::string& a) {
      opened.push_back(a);
      return true;
    };
  }
  ~PageConfirmDialogTest() override { SetLogEcho(true); }

  // Needs a showing dialog, since the object is dereferenced before the lookup. One frame runs
  // after the click, so the caller sees the state a player would see next.
  void Press(const char* name) {
    Transform* t = dialog.dialog().Get()->transform().Find(std::string("Panel/") + name);
    ASSERT_NE(t, nullptr);
    t->gameObject().GetComponent<Button>()->onClick.Invoke();
    runtime.RunFrame();
  }

  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  PageConfirmDialog dialog;
  std::vector<std::string> opened;
};

TEST_F(PageConfirmDialogTest, OnlyPlainHttpsAddressesAreOffered) {
  // The scheme is matched without regard to case, and a query string is allowed.
  for (const char* ok : {"https://kestrel.invalid/support", "HTTPS://example.invalid/a?b=c"})
    EXPECT_TRUE(PageConfirmDialog::IsOpenableAddress(ok)) << ok;
  // Besides other schemes, this covers a scheme with no host, embedded spaces and line breaks, and
  // text before the scheme.
  for (const char* bad : {"http://kestrel.invalid/", "https://", "", "javascript:alert(1)",
                          "file:///etc/passwd", "https://a b", "https://a\n--help", "-https://x"})
    EXPECT_FALSE(PageConfirmDialog::IsOpenableAddress(bad)) << bad;
  EXPECT_FALSE(dialog.Request("http://kestrel.invalid/"));
  EXPECT_FALSE(dialog.showing());
}

TEST_F(PageConfirmDialogTest, ThePageOpensOnlyAfterThePlayerConfirms) {
  ASSERT_TRUE(dialog.Request("https://kestrel.invalid/review"));
  ASSERT_TRUE(dialog.showing());
  const Transform* address = dialog.dialog().Get()->transform().Find("Panel/Address");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->gameObject().GetComponent<Text>()->text(), "https://kestrel.invalid/review");
  EXPECT_TRUE(opened.empty());
  Press("CancelButton");
  EXPECT_FALSE(dialog.showing());
  EXPECT_TRUE(opened.empty());

  // Asking again for the cancelled address must work: cancelling neither blocks it nor uses up the
  // dialog.
  ASSERT_TRUE(dialog.Request("https://kestrel.invalid/review"));
  Press("OpenButton");
  EXPECT_EQ(opened, std::vector<std::string>{"https://kestrel.invalid/review"});
  EXPECT_FALSE(dialog.showing());
  dialog.Confirm();  // nothing pending any more
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace kestrel::platform
