#pragma once
// The pictures of the demo data root, drawn by our own code: mock-ups of web
// interfaces (the interface-picture library), sheets that show the pictures
// of a group together, and figures of steps for pages. Drawing needs a
// QGuiApplication.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace mediamaker {

struct InterfaceSpec {
  QString screen;       // one of screens()
  QString title;        // the picture's own name, in its caption bar
  QString site;         // the name in the mock-up's header
  QColor accent = QColor(52, 120, 196);
  bool dark = false;    // a dark variant of the screen
  QString variant;      // login: "card"; buttons: "gradient"
  QStringList items;    // what the screen lists: menu entries, fields, columns …
  QSize size{800, 600};
};

// login, dashboard, sidemenu, topnav, table, form, home, products, contact,
// bloghome, article, palette, buttons, icons.
const QStringList& screens();
bool isScreen(const QString& name);

QImage drawInterface(const InterfaceSpec& spec);

// A sheet of a group's pictures: the title, then up to nine of the pictures
// scaled into a grid, each with its caption.
QImage drawSheet(const QString& title, const QString& subtitle,
                 const std::vector<std::pair<QString, QImage>>& pictures, QColor accent, QSize size = {800, 600});

// A figure of steps joined by arrows, top to bottom in two columns when
// there are many.
QImage drawSteps(const QString& title, const QStringList& steps, QColor accent, QSize size = {640, 420});

}  // namespace mediamaker
