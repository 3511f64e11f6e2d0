// The form's dispatcher on a small window of three controls, driven with
// real input: which handler each click, press and release reaches, with
// which index; handlers that change the form while they run; one handler
// per control and event; names and services that do not exist; the
// activation hook; the click helper.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "shell/form.h"
#include "shell/services.h"
#include "support/click.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace {

using shell::Event;
using shell::Input;

// A button, a label array of two and a list view that is element 2 of its array.
const shell::ControlSpec kControls[] = {
    {"Command1", -1, shell::Kind::Button, "", "确定", true},
    {"Label1", 0, shell::Kind::Text, "", "标签", true},
    {"Label1", 1, shell::Kind::Text, "", "标签", true},
    {"List1", 2, shell::Kind::List, "", "", true},
};
const shell::RectSpec kRects[] = {
    {"Command1", {150, 150, 1500, 450}},
    {"Label1(0)", {150, 900, 1500, 300}},
    {"Label1(1)", {1800, 900, 1500, 300}},
    {"List1(2)", {150, 1500, 3000, 1500}},
};
const shell::NotBuilt kLater[] = {{"Picture9", 6}};

struct Small : QWidget, shell::Form {
  using QWidget::hide;
  using QWidget::show;
  using shell::Form::hide;
  using shell::Form::show;
  using shell::Form::window;
  explicit Small(shell::Services& s) : shell::Form(*this, s, kLater) {
    setObjectName("frmsmall");
    addRects(kRects);
    addControls(kControls);
    addTimer("Timer1", 1000);
    resize(300, 240);
  }
};

struct Host {
  store::Globals g;
  shell::Services services{g};
  Small form{services};
  QStringList log;

  // Logs "what name(index) x,y" for each event on each control (a click
  // has no position: "click name(index)").
  void record(const std::initializer_list<std::pair<Event, const char*>>& events) {
    for (const char* name : {"Command1", "Label1", "List1"})
      for (const auto& [e, what] : events)
        form.on(e, name, [this, e, name, what = QString::fromLatin1(what)](const Input& in) {
          QString line = QStringLiteral("%1 %2(%3)").arg(what, name).arg(in.index);
          if (e != Event::Click) line += QStringLiteral(" %1,%2").arg(in.pos.x()).arg(in.pos.y());
          log << line;
        });
  }
  void show() {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testsupport::waitBudgetMs()));
  }
  // "name(index)" and its centre "x,y", as the log writes them.
  QString id(const QString& name, int index) { return QStringLiteral("%1(%2)").arg(name).arg(index); }
  QString centre(const QString& name, int index) {
    const QPoint c = form.control(name, index)->rect().center();
    return QStringLiteral("%1,%2").arg(c.x()).arg(c.y());
  }
};

}  // namespace

TEST(FormDispatch, AClickReachesItsControlsHandlersOnceWithItsIndex) {
  Host h;
  h.record({{Event::MouseDown, "down"}, {Event::MouseUp, "up"}, {Event::Click, "click"}});
  h.show();
  struct Case {
    const char* name;
    QString control;  // as the log writes it
    int index;
  } cases[] = {
      // A button reports its click itself; the release is not a second one.
      {"button", "Command1", -1},
      // A label's click is made of its press and release.
      {"label element", "Label1", 1},
      // Input on a view's viewport is the view's, with the view's index.
      {"list through its viewport", "List1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.log.clear();
    testsupport::click(h.form, c.control, c.index);
    const QString id = h.id(c.control, c.index), at = h.centre(c.control, c.index);
    EXPECT_EQ(h.log, (QStringList{"down " + id + " " + at, "up " + id + " " + at, "click " + id}));
  }
}

TEST(FormDispatch, AReleaseAwayFromThePressIsNoClick) {
  Host h;
  h.record({{Event::MouseUp, "up"}, {Event::Click, "click"}});
  h.show();
  QWidget* label = h.form.control("Label1", 0);
  QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
  QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, 5));
  EXPECT_EQ(h.log, QStringList{QStringLiteral("up Label1(0) %1,5").arg(label->width() + 20)});
  // A right click is no click either.
  h.log.clear();
  QTest::mouseClick(label, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(h.log, QStringList{"up Label1(0) 5,5"});
}

// A greyed control takes no click, press, release or double-click, whatever
// its kind, and takes them again once it is enabled.
TEST(FormDispatch, AGreyedControlTakesNoClick) {
  Host h;
  h.record({{Event::MouseDown, "down"}, {Event::MouseUp, "up"}, {Event::Click, "click"}, {Event::DblClick, "dbl"}});
  h.show();
  struct Case {
    const char* name;
    QString control;
    int index;
  } cases[] = {{"button", "Command1", -1}, {"label element", "Label1", 1}, {"list through its viewport", "List1", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = h.form.control(c.control, c.index);
    for (const bool enabled : {false, true, false}) {
      SCOPED_TRACE(enabled);
      h.form.enable(c.control, enabled, c.index);
      h.log.clear();
      testsupport::click(h.form, c.control, c.index);
      const QPoint p = w->mapTo(w->window(), w->rect().center());
      QWidget* hit = w->window()->childAt(p);
      QTest::mouseDClick(hit, Qt::LeftButton, {}, hit->mapFrom(w->window(), p));
      if (enabled) EXPECT_TRUE(h.log.contains("click " + h.id(c.control, c.index))) << h.log.join(" | ").toStdString();
      else EXPECT_EQ(h.log, QStringList()) << h.log.join(" | ").toStdString();
    }
  }
}

TEST(FormDispatch, AHandlerMayReplaceItselfOrUnloadItsControl) {
  Host h;
  h.show();
  QStringList log;
  // The first handler replaces itself, then still uses what it holds.
  h.form.on(Event::Click, "Command1", [&, word = QStringLiteral("first")](const Input&) {
    h.form.on(Event::Click, "Command1", [&](const Input&) { log << "second"; });
    log << word;
  });
  testsupport::click(h.form, "Command1");
  testsupport::click(h.form, "Command1");
  EXPECT_EQ(log, (QStringList{"first", "second"}));

  // A label that unloads itself on its press: its release and click still
  // arrive safely, and the element is gone.
  log.clear();
  QPointer<QWidget> label = h.form.control("Label1", 1);
  h.form.on(Event::MouseDown, "Label1", [&](const Input& in) {
    log << "down";
    h.form.removeControl("Label1", in.index);
  });
  h.form.on(Event::Click, "Label1", [&](const Input&) { log << "click"; });
  testsupport::click(h.form, "Label1", 1);
  EXPECT_EQ(log, (QStringList{"down", "click"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(label.isNull());
  EXPECT_EQ(h.form.indexes("Label1"), QList<int>{0});
  testsupport::NameRecorder names;
  EXPECT_EQ(h.form.control("Label1", 1), nullptr);  // an element not loaded: quiet
  EXPECT_TRUE(names.unknownNames.isEmpty());
}

// One handler per control and event: a second one, which would silently
// take the control from the first, is refused and reported; the first keeps
// answering, at each attempt and each click.
TEST(FormDispatch, ASecondHandlerForAControlAndEventIsRefusedTheFirstStays) {
  struct Case {
    const char* name;  // the fault a replacement would be
    Event event;
    const char* control;
    int index;  // the element clicked
    QString reported;
  } cases[] = {
      {"a second click handler takes a button from its panel", Event::Click, "Command1", -1, "Click|Command1"},
      {"a second press handler takes every element of an array", Event::MouseDown, "Label1", 1, "MouseDown|Label1"},
      {"a second press handler takes a list through its viewport", Event::MouseDown, "List1", 2, "MouseDown|List1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    h.show();
    testsupport::NameRecorder names;
    QStringList log;
    EXPECT_TRUE(h.form.on(c.event, c.control, [&](const Input&) { log << "first"; }));
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      EXPECT_FALSE(h.form.on(c.event, c.control, [&](const Input&) { log << "second"; }));
      testsupport::click(h.form, c.control, c.index);
      EXPECT_EQ(log, QStringList(round, QStringLiteral("first")));
      EXPECT_EQ(names.secondHandlers, QStringList(round, c.reported));
    }
  }
}

// What is no second handler: another event of the control, the event of
// another control, a handler after the form forgot its handlers.
TEST(FormDispatch, OtherEventsOtherControlsAndForgottenHandlersAreNoSecondHandler) {
  struct Case {
    const char* name;
    Event event;
    const char* control;
    bool forgetFirst;
    QStringList log;  // after a click on Command1
  } cases[] = {
      {"another event of the same control", Event::MouseDown, "Command1", false, {"second", "first"}},
      {"the same event of another control", Event::Click, "Label1", false, {"first"}},
      {"a handler after the handlers were forgotten", Event::Click, "Command1", true, {"second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    h.show();
    testsupport::NameRecorder names;
    QStringList log;
    EXPECT_TRUE(h.form.on(Event::Click, "Command1", [&](const Input&) { log << "first"; }));
    if (c.forgetFirst) h.form.detachHandlers();
    EXPECT_TRUE(h.form.on(c.event, c.control, [&](const Input&) { log << "second"; }));
    testsupport::click(h.form, "Command1");
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(names.secondHandlers.isEmpty());
  }
}

// One handler per key sequence, as per control and event: a second one is
// refused and reported, and the first keeps answering the keys; other keys,
// or a handler after the form forgot its handlers, are no second handler
// (and the keys still reach the one handler then).
TEST(FormDispatch, ASecondHandlerForAKeySequenceIsRefusedTheFirstStays) {
  const QKeySequence keys(Qt::CTRL | Qt::SHIFT | Qt::Key_F12);
  struct Case {
    const char* name;  // the fault
    QKeySequence second;
    bool forgetFirst;
    bool taken;           // the second registration is accepted
    QStringList log;      // after the keys are pressed once
    QStringList reported;
  } cases[] = {
      {"a second handler silently takes the keys from the first", keys, false, false, {"first"},
       {"Shortcut|Ctrl+Shift+F12"}},
      {"another sequence is taken for a second handler of the first", QKeySequence(Qt::CTRL | Qt::Key_F11), false, true,
       {"first"}, {}},
      {"a handler after the handlers were forgotten is refused, or its keys are ambiguous and reach nobody", keys,
       true, true, {"second"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host h;
    h.show();
    h.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.form, testsupport::waitBudgetMs()));
    testsupport::NameRecorder names;
    QStringList log;
    EXPECT_TRUE(h.form.onShortcut(keys, [&] { log << "first"; }));
    if (c.forgetFirst) h.form.detachHandlers();
    EXPECT_EQ(h.form.onShortcut(c.second, [&] { log << "second"; }), c.taken);
    QTest::keyClick(&h.form, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(names.secondHandlers, c.reported);
  }
}

TEST(FormDispatch, UnknownNamesAreReportedOnesStillToComeAreQuiet) {
  Host h;
  testsupport::NameRecorder names;
  struct Case {
    const char* name;
    std::function<bool()> lookup;  // finds something
    bool found;
    QStringList reported;
  } cases[] = {
      {"a control", [&] { return h.form.control("Command1") != nullptr; }, true, {}},
      {"an unknown control", [&] { return h.form.control("Command2") != nullptr; }, false, {"Command2"}},
      {"an index of a single control", [&] { return h.form.control("Command1", 3) != nullptr; }, false, {"Command1(3)"}},
      {"an element not loaded", [&] { return h.form.control("Label1", 7) != nullptr; }, false, {}},
      {"a control still to come", [&] { return h.form.control("Picture9") != nullptr; }, false, {}},
      {"a timer", [&] { return h.form.timer("Timer1") != nullptr; }, true, {}},
      {"an unknown timer", [&] { return h.form.timer("Timer2") != nullptr; }, false, {"Timer2"}},
      {"an unknown rectangle", [&] { return h.form.get("Label9", shell::Edge::Left) != 0; }, false, {"Label9"}},
      {"a helper on an unknown control", [&] { return !h.form.text("Text1").isNull(); }, false, {"Text1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    names.unknownNames.clear();
    EXPECT_EQ(c.lookup(), c.found);
    EXPECT_EQ(names.unknownNames, c.reported);
  }
}

namespace {
struct Offered {
  static constexpr const char* kService = "test.offered";
  virtual ~Offered() = default;
};
struct LeftOut {
  static constexpr const char* kService = "test.leftout";
};
}  // namespace

TEST(FormServices, AMissingServiceIsReportedOneLeftOutIsQuiet) {
  Host h;
  testsupport::NameRecorder names;
  h.services.leaveOut({"test.leftout"});
  EXPECT_EQ(h.form.service<LeftOut>(), nullptr);
  EXPECT_TRUE(names.missingServices.isEmpty());
  EXPECT_EQ(h.form.service<Offered>(), nullptr);
  EXPECT_EQ(names.missingServices, QStringList{"test.offered"});

  Offered first, other;
  h.services.provide<Offered>(&first);
  EXPECT_EQ(h.form.service<Offered>(), &first);
  // Only the one offered takes it back.
  h.services.withdraw<Offered>(&other);
  EXPECT_TRUE(h.services.has<Offered>());
  h.services.withdraw<Offered>(&first);
  EXPECT_FALSE(h.services.has<Offered>());
  EXPECT_EQ(names.missingServices, QStringList{"test.offered"});  // has() is never reported
}

// A panel composed before the one it listens to connects once that one is
// offered: at once when it already is, else when it comes, once; never for
// a listener that has gone meanwhile.
TEST(FormServices, WhenProvidedRunsOnceForEachListenerStillThere) {
  Host h;
  Offered first, second;
  std::vector<Offered*> heard, goneHeard;
  auto* gone = new QObject;
  QObject here;
  h.services.whenProvided<Offered>(&here, [&](Offered* o) { heard.push_back(o); });
  h.services.whenProvided<Offered>(gone, [&](Offered* o) { goneHeard.push_back(o); });
  delete gone;
  EXPECT_TRUE(heard.empty());
  h.services.provide<Offered>(&first);
  h.services.provide<Offered>(&second);  // a replacement wakes nobody again
  EXPECT_EQ(heard, std::vector<Offered*>{&first});
  EXPECT_TRUE(goneHeard.empty());
  // Offered already: at once.
  h.services.whenProvided<Offered>(&here, [&](Offered* o) { heard.push_back(o); });
  EXPECT_EQ(heard, (std::vector<Offered*>{&first, &second}));
}

TEST(FormWindow, ActivationFiresOnFirstShowAndOnAReturnFromAnotherWindowOnly) {
  Host h;
  int activations = 0;
  h.form.onActivation([&] { ++activations; });
  h.form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&h.form, testsupport::waitBudgetMs()));
  EXPECT_EQ(activations, 1);

  // Another window shown and activated, closed, and the form active again.
  const auto visit = [&](QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, testsupport::waitBudgetMs()));
    w.close();
    h.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.form, testsupport::waitBudgetMs()));
  };
  // A dialog of its own (as a message box or file dialog is).
  QDialog own(&h.form);
  visit(own);
  EXPECT_EQ(activations, 1);
  // Another of the program's windows.
  QWidget other;
  other.resize(100, 100);
  visit(other);
  EXPECT_EQ(activations, 2);
}

TEST(FormWindow, AWindowThatExistsOnceIsMadeOnceAndRaisedAfter) {
  QPointer<QWidget> slot;
  int made = 0;
  const auto make = [&] {
    ++made;
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w;
  };
  QWidget* first = shell::Form::showOnce(slot, make);
  first->hide();
  EXPECT_EQ(shell::Form::showOnce(slot, make), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(made, 1);
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QWidget* second = shell::Form::showOnce(slot, make);
  EXPECT_EQ(made, 2);
  delete second;
}

TEST(ClickHelper, FailsOnAControlAnotherWidgetCovers) {
  Host h;
  int clicks = 0;
  h.form.on(Event::Click, "Command1", [&](const Input&) { ++clicks; });
  h.show();
  // A label laid over the button's centre, as a later control would be.
  auto* cover = new QLabel(QStringLiteral("覆盖"), &h.form);
  cover->setObjectName("Label2");
  cover->setGeometry(h.form.control("Command1")->geometry().adjusted(20, 5, -20, -5));
  cover->show();
  EXPECT_NONFATAL_FAILURE(testsupport::click(h.form, "Command1"), "Label2 covers Command1");
  EXPECT_EQ(clicks, 0);
  // Uncovered, the same click reaches the button.
  cover->hide();
  testsupport::click(h.form, "Command1");
  EXPECT_EQ(clicks, 1);
  // A hidden control cannot be clicked either.
  h.form.hide("Command1");
  EXPECT_NONFATAL_FAILURE(testsupport::click(h.form, "Command1"), "Command1 is not shown");
}
