#pragma once
// The text of the page shown, which the page gives later: the favourites'
// and the notes' add buttons take it.
#include <QPointer>
#include <QString>
#include <functional>

#include "display/service.h"
#include "platform/pageview.h"
#include "shell/form.h"

namespace links {

// Asks the page shown for its text. `button` stays greyed until the page
// answers; then it is enabled again and `then` runs with the text, unless
// `part` has gone meanwhile (its window closed). Nothing happens without a
// page.
inline void withPageText(shell::Form& s, QObject* part, const QString& button,
                         std::function<void(const QString& text)> then) {
  platform::PageView* page = s.service<display::Pages>()->contentPage();
  if (!page) return;
  s.enable(button, false);
  page->bodyText([&s, button, self = QPointer<QObject>(part), then = std::move(then)](const QString& text) {
    if (!self) return;
    s.enable(button, true);
    then(text);
  });
}

}  // namespace links
