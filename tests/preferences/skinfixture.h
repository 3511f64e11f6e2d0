#pragma once
// A data root with skin folders and previews of small bitmaps whose colour
// tells which picture they are, and a SkinHost whose controls are QLabels
// made on demand.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <map>
#include <memory>

#include "preferences/skin.h"
#include "support/fixture.h"

namespace prefstest {

// The colour of picture n of skin folder k (1..4), and of the preview of skin i.
inline QColor pictureColour(int k, int n) { return QColor(n % 256, (n / 256) % 256, k * 50); }
inline QColor previewColour(int i) { return QColor(1, 2, 100 + i * 30); }

inline void writeBitmap(const QString& path, const QColor& c) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage img(6, 4, QImage::Format_RGB32);
  img.fill(c);
  img.save(path, "BMP");
}

inline QColor pixelOf(const QLabel* l) {
  const QPixmap pm = l->pixmap();
  return pm.isNull() ? QColor() : pm.toImage().pixelColor(0, 0);
}

// Every number a skin folder holds.
inline std::vector<int> folderPictureNumbers() {
  std::vector<int> n = {701, 702, 703, 704, 7031, 7041, 709, 771, 801, 802, 803, 804, 811, 812, 813, 814};
  for (int i = 0; i <= 5; ++i) n.push_back(200 + i), n.push_back(220 + i);
  return n;
}

struct SkinRoot {
  testsupport::DataRoot root{false};
  mainwindow::MainState st;
  store::Globals g;
  std::map<QString, std::unique_ptr<QLabel>> controls;
  int labelRows = 0;
  std::vector<int> switches;
  QStringList navigated;

  SkinRoot() {
    g.roots = store::Roots::forProgramFolder(root.root());
    g.datafoldname = store::datafoldname;
    for (int k = 1; k <= 4; ++k)
      for (int n : folderPictureNumbers())
        writeBitmap(folderFile(k, n), pictureColour(k, n));
    for (int i = 0; i < 5; ++i)
      writeBitmap(root.path(QStringLiteral("cadrum/5173982377/%1.bmp").arg(i + 1, 3, 10, QChar('0'))),
                  previewColour(i));
  }
  QString folderFile(int k, int n) const {
    return root.path("cadrum/" + preferences::skinFolderName(k) + "/" + QString::number(n) + ".bmp");
  }
  QString skinFile() const { return root.path("cadrum/5011087635/158758323177.htm"); }

  QLabel* label(const QString& name, int index = -1) {
    const QString key = index < 0 ? name : name + "(" + QString::number(index) + ")";
    auto& slot = controls[key];
    if (!slot) {
      slot = std::make_unique<QLabel>();
      slot->setObjectName(key);
    }
    return slot.get();
  }
  preferences::SkinHost host() {
    return preferences::SkinHost{st, g, [this](const QString& n, int i) -> QWidget* { return label(n, i); },
                                 [this] { ++labelRows; }, [this](int i) { switches.push_back(i); },
                                 [this](const QString& p) { navigated << p; }};
  }
};

}  // namespace prefstest
