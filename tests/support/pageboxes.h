#pragma once
// The boxes of a page's dialogs (platform/pagedialogs.h) as the user meets
// them: each box is recorded as it stands, then the test's user acts on it
// with real clicks and keys, while the page waits for the answer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "platform/pagedialogs.h"
#include "support/click.h"
#include "support/fixture.h"

namespace testsupport {

class PageBoxes {
 public:
  struct Seen {
    // The texts of the box's labels, in their order, each as it shows.
    QStringList texts;
    bool plain = true;
    bool offersStop = false;
    bool offersCancel = false;
    // A prompt's line and what it held.
    bool asksText = false;
    QString defaultText;
  };
  // What the user does with the n-th box (from 1); nothing done leaves the
  // box standing.
  std::function<void(QDialog* box, int n)> act;
  std::vector<Seen> seen;

  PageBoxes() {
    platform::PageDialogs::setBoxObserver([this](QDialog* box) {
      Seen s;
      for (const QLabel* l : box->findChildren<QLabel*>()) {
        s.texts << l->text();
        s.plain = s.plain && l->textFormat() == Qt::PlainText;
      }
      s.offersStop = box->findChild<QCheckBox*>(platform::pageBoxStop) != nullptr;
      s.offersCancel = box->findChild<QPushButton*>(platform::pageBoxCancel) != nullptr;
      if (auto* line = box->findChild<QLineEdit*>(platform::pageBoxAnswer)) {
        s.asksText = true;
        s.defaultText = line->text();
      }
      seen.push_back(s);
      if (act) act(box, int(seen.size()));
    });
  }
  ~PageBoxes() { failOnUnexpectedPageBoxes(); }
  PageBoxes(const PageBoxes&) = delete;
  PageBoxes& operator=(const PageBoxes&) = delete;

  // The user's steps in a box, each at its control's place.
  static void press(QDialog* box, const QString& button) { click(box->findChild<QPushButton*>(button)); }
  static void stop(QDialog* box) { click(box->findChild<QCheckBox*>(platform::pageBoxStop)); }
  static void type(QDialog* box, const QString& text) {
    auto* line = box->findChild<QLineEdit*>(platform::pageBoxAnswer);
    if (!line) {
      ADD_FAILURE() << "the box asks for no text";
      return;
    }
    click(line);
    line->selectAll();
    QTest::keyClicks(line, text);
  }
};

}  // namespace testsupport
