// Text from data in the widgets that read markup: a tooltip, a progress
// dialog's label and a button's caption show it as it stands.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>

#include "platform/plaintext.h"
#include "support/richtext.h"

namespace {

// Texts a data root or an imported file may hold.
struct Spelling {
  const char* name;
  QString text;
};
const Spelling kSpellings[] = {
    {"bold", "<b>粗体</b>"},
    {"a picture of the user's", "看这里<img src=\"file:///home/user/Pictures/a.png\">"},
    {"a table", "<table><tr><td>1</td></tr></table>"},
    {"an entity", "&lt;b&gt; 与 &amp;"},
    {"a comparison", "a < b 且 c > d"},
    {"markup on the second line", "第一行\n<b>第二行</b>"},
    {"blanks and line breaks kept", "  <i>前</i>  两格\n\n  第三行  "},
    {"a tab", "<u>甲</u>\t乙"},
    {"plain", "普通的文字"},
    {"empty", ""},
};

}  // namespace

TEST(PlainText, ATooltipShowsTheTextAsItStands) {
  for (const Spelling& s : kSpellings) {
    SCOPED_TRACE(s.name);
    const QString tip = platform::plainToolTip(s.text);
    EXPECT_EQ(testsupport::shownText(tip), s.text);
    // Plain text is left as it is.
    if (!Qt::mightBeRichText(s.text)) {
      EXPECT_EQ(tip, s.text);
    }
    QLabel widget;
    platform::setPlainToolTip(&widget, s.text);
    EXPECT_EQ(testsupport::shownText(widget.toolTip()), s.text);
  }
}

TEST(PlainText, AProgressLabelShowsTheTextAsItStands) {
  QProgressDialog dialog;
  for (int round = 0; round < 2; ++round) {
    for (const Spelling& s : kSpellings) {
      SCOPED_TRACE(s.name);
      platform::setPlainLabel(&dialog, s.text);
      QLabel* label = dialog.findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), s.text);
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
  }
}

TEST(PlainText, ACaptionKeepsItsAmpersandsAndTakesNoShortcut) {
  const struct {
    const char* name;
    QString text;
  } cases[] = {{"one", "A&B"}, {"two together", "A&&B"}, {"at the end", "AB&"}, {"none", "数组"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QRadioButton button(platform::plainCaption(c.text));
    EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());
    // What the button draws: its caption with each "&&" as one "&".
    EXPECT_EQ(QString(button.text()).replace(QStringLiteral("&&"), QStringLiteral("&")), c.text);
  }
}
