/*
 * Checks the skin picture generator, starting with the lists each skin needs (number, file, size,
 * kind, caption) and where tabs and titles sit in window pixels. The rendered images are checked
 * by their pixels. spread takes the luminance range in a rectangle to tell drawn text from a flat
 * fill, and average and distance compare overall colours between skins. The seam tests match a lit
 * picture's edge pixels with the background or bar it covers. Writer tests fill temporary folders
 * and read back BMP headers, file lists and the qrc resource list. The command-line tool runs as a
 * separate process and is judged by its exit code.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <set>

#include "skinrender/skin0.h"
#include "skinrender/skinrender.h"
#include "support/wait.h"

using skinrender::Kind;
using skinrender::Picture;

namespace {

// Linear search for the first picture with that number; the pointer points into the caller's
// vector, so it is valid only while that list lives, and nullptr means the number is absent.
const Picture* byNumber(const std::vector<Picture>& list, int number) {
  for (const Picture& p : list)
    if (p.number == number) return &p;
  return nullptr;
}

std::set<int> numbersOf(const std::vector<Picture>& list) {
  std::set<int> out;
  for (const Picture& p : list) out.insert(p.number);
  return out;
}

// Weighted sum with the BT.601 luma weights, giving 0 to 255 for 8-bit channels.
double luminance(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// Darkest to lightest pixel inside r.
double spread(const QImage& img, const QRect& r) {
  // lo starts at the top of the range and hi at the bottom so the first pixel sets both; QRect's
  // right and bottom are inclusive, hence the <= bounds.
  double lo = 255, hi = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const double l = luminance(img.pixel(x, y));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
  return hi - lo;
}

QColor average(const QImage& img) {
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      r += qRed(c);
      g += qGreen(c);
      b += qBlue(c);
    }
  const double n = double(img.width()) * img.height();
  return QColor(int(r / n), int(g / n), int(b / n));
}

// Manhattan distance over the three channels, from 0 to 765.
double distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

QImage renderNumber(int skin, int number) {
  const auto set = skinrender::skinSet(skin);
  const Picture* p = byNumber(set, number);
  // A skin without that number yields a null QImage rather than a failure.
  return p ? skinrender::render(*p, skin) : QImage();
}

int bmpBitsPerPixel(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  // A BMP starts with "BM", and its bits-per-pixel field is the little-endian 16-bit value at
  // offset 28, so a 24-bit file holds 0x18 0x00 there; unreadable, short or non-BMP files give -1.
  const QByteArray head = f.read(30);
  if (head.size() < 30 || !head.startsWith("BM")) return -1;
  return quint8(head[28]) | (quint8(head[29]) << 8);
}

}  // namespace

TEST(SkinPictureList, SizesAndNumbersOfTheWindowsPictures) {
  // number -> width x height of the built-in pictures the window is laid out for
  const std::map<int, QSize> sizes = {
      {701, {1016, 172}}, {702, {7, 168}},   {703, {1680, 34}},  {704, {750, 34}},   {7031, {49, 32}},
      {771, {67, 22}},    {801, {186, 41}},  {802, {204, 41}},   {803, {182, 41}},   {804, {171, 41}},
      {811, {1080, 64}},  {812, {1040, 64}}, {813, {1040, 64}},  {814, {1080, 64}},
  };
  for (int skin = 0; skin < skinrender::kSkinCount; ++skin) {
    const auto set = skinrender::skinSet(skin);
    // Each skin must carry every listed number at exactly that size, in a file named after the
    // number, such as 701.bmp.
    for (const auto& [number, size] : sizes) {
      const Picture* p = byNumber(set, number);
      ASSERT_NE(p, nullptr) << "skin " << skin << " number " << number;
      EXPECT_EQ(p->size, size) << "skin " << skin << " number " << number;
      EXPECT_EQ(p->file, QString::number(number) + ".bmp");
    }
    // 7041 belongs to the skin folders, 709 to skins 2 to 4
    EXPECT_EQ(byNumber(set, 7041) != nullptr, skin > 0) << skin;
    EXPECT_EQ(byNumber(set, 709) != nullptr, skin >= 2) << skin;
    // the title pictures: 820-827, 850-858, 900-908, 930-936, 64 high, 77 to 106 wide
    const int bases[] = {820, 850, 900, 930};
    const int counts[] = {8, 9, 9, 7};
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(skinrender::labelCount(t), counts[t]);
      for (int j = 0; j < counts[t]; ++j) {
        const Picture* p = byNumber(set, bases[t] + j);
        ASSERT_NE(p, nullptr) << bases[t] + j;
        EXPECT_EQ(p->kind, Kind::Title);
        EXPECT_EQ(p->size.height(), 64);
        EXPECT_GE(p->size.width(), 77);
        EXPECT_LE(p->size.width(), 106);
        EXPECT_EQ(p->text, skinrender::sectionTitle(t, j));
        EXPECT_FALSE(p->text.isEmpty());
      }
      // The number one past the last title, 828 for tab 0, must be absent, so each tab has exactly
      // counts[t] titles.
      EXPECT_EQ(byNumber(set, bases[t] + counts[t]), nullptr);
    }
  }
  EXPECT_EQ(numbersOf(skinrender::toolbarButtons()),
            (std::set<int>{200, 201, 202, 203, 204, 205, 220, 221, 222, 223, 224, 225}));
  const auto extras = skinrender::builtinExtras();
  ASSERT_NE(byNumber(extras, 101), nullptr);
  EXPECT_EQ(byNumber(extras, 101)->size, QSize(1141, 34));
  EXPECT_EQ(byNumber(extras, 102)->size, QSize(1141, 34));
  // Skins 0 and 1 give the same folder name.
  EXPECT_EQ(skinrender::skinFolder(0), "5765653177");
  EXPECT_EQ(skinrender::skinFolder(1), "5765653177");
  EXPECT_EQ(skinrender::skinFolder(4), "5765653477");
}

TEST(SkinPictureList, TabAndTitlePlacesFollowTheWindowLayout) {
  // twips / 15: tabs at 285, 3120, 6165, 8895 and top 525; skin 4 at 290, 2735, 5620, 8105 and 600
  EXPECT_EQ(skinrender::tabRect(0, 0), QRect(19, 35, 186, 41));
  EXPECT_EQ(skinrender::tabRect(3, 3), QRect(593, 35, 171, 41));
  EXPECT_EQ(skinrender::tabRect(4, 1), QRect(182, 40, 204, 41));
  EXPECT_EQ(skinrender::tabRect(4, 3), QRect(540, 40, 171, 41));
  // a title starts at its label and never reaches over the next one
  for (int t = 0; t < 4; ++t)
    for (int j = 0; j < skinrender::labelCount(t); ++j) {
      const QRect r = skinrender::titleRect(t, j);
      // Twips are rounded to the nearest pixel, so a label at 10 twips starts at pixel 1.
      EXPECT_EQ(r.left(), qRound(skinrender::labelLeftTwips(t, j) / 15.0)) << t << "/" << j;
      if (j + 1 < skinrender::labelCount(t)) {
        EXPECT_LE(r.right(), qRound(skinrender::labelLeftTwips(t, j + 1) / 15.0)) << t << "/" << j;
      }
    }
}

TEST(SkinRender, EveryPictureIsDrawnAtItsSizeInEverySkin) {
  for (int skin = 0; skin < skinrender::kSkinCount; ++skin) {
    std::vector<Picture> all = skinrender::skinSet(skin);
    for (auto list : {skinrender::toolbarButtons(), skinrender::builtinExtras(), skinrender::previews(),
                      skinrender::startPictures()})
      all.insert(all.end(), list.begin(), list.end());
    // Each skin renders its own set plus the shared lists; a luminance spread above 8 rejects a
    // single flat fill.
    for (const Picture& p : all) {
      const QImage img = skinrender::render(p, skin);
      ASSERT_FALSE(img.isNull()) << p.file.toStdString();
      EXPECT_EQ(img.size(), p.size) << "skin " << skin << " " << p.file.toStdString();
      EXPECT_FALSE(img.hasAlphaChannel()) << p.file.toStdString();
      EXPECT_GT(spread(img, img.rect()), 8) << "flat picture: skin " << skin << " " << p.file.toStdString();
    }
  }
}

TEST(SkinRender, TheFiveSkinsLookDifferent) {
  for (int number : {701, 811, 813, 801, 704}) {
    std::vector<QColor> colours;
    // Mean colours of each of these pictures must differ by more than 30 between every pair of
    // skins.
    for (int skin = 0; skin < skinrender::kSkinCount; ++skin) colours.push_back(average(renderNumber(skin, number)));
    for (int a = 0; a < skinrender::kSkinCount; ++a)
      for (int b = a + 1; b < skinrender::kSkinCount; ++b)
        EXPECT_GT(distance(colours[a], colours[b]), 30) << number << ": skins " << a << " and " << b;
  }
  std::vector<QColor> previews;
  // Previews are all rendered with skin 0, and the first five must differ pairwise by more than
  // 20.
  for (const Picture& p : skinrender::previews()) previews.push_back(average(skinrender::render(p, 0)));
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_GT(distance(previews[a], previews[b]), 20) << a << " " << b;
}

TEST(SkinRender, TitlesAreDrawnIn) {
  for (int skin : {0, 2, 4}) {
    const QImage background = renderNumber(skin, 701);
    for (int t = 0; t < 4; ++t) {
      // the plain tab title on the background, the lit one on the tab picture
      const QRect tab = skinrender::tabRect(skin, t);
      // A spread above 60 inside the band means caption text was drawn; for skin 0, whose tabs
      // start at y 35, background row 48 is row 13 of the tab picture, where the lit band is read.
      const QRect textBand(tab.left() + 40, 48, tab.width() - 80, 14);
      EXPECT_GT(spread(background, textBand), 60) << "skin " << skin << " tab " << t;
      const QImage lit = renderNumber(skin, 801 + t);
      EXPECT_GT(spread(lit, QRect(40, 13, lit.width() - 80, 14)), 60) << "skin " << skin << " tab " << t;

      const QImage bar = renderNumber(skin, 811 + t);
      QImage previous;
      for (int j = 0; j < skinrender::labelCount(t); ++j) {
        const QRect r = skinrender::titleRect(t, j);
        // caption under the badge, in the bar and in the lit title
        const QRect caption(std::max(r.left(), 12) + 8, 40, r.width() - 20, 14);
        EXPECT_GT(spread(bar, caption), 60) << "skin " << skin << " tab " << t << " label " << j;
        const QImage title = renderNumber(skin, skinrender::titleBase(t) + j);
        // The title picture starts at its label and sits one pixel lower than the bar, so the same
        // caption is read at x less r.left() and at row 39 instead of 40.
        const QRect litCaption(caption.left() - r.left(), 39, caption.width(), 14);
        EXPECT_GT(spread(title, litCaption), 60) << "skin " << skin << " title " << skinrender::titleBase(t) + j;
        // each title shows its own caption
        if (!previous.isNull() && previous.size() == title.size()) {
          EXPECT_NE(previous, title);
        }
        previous = title;
      }
    }
  }
}

TEST(SkinRender, LitPicturesMeetThePlainOnesWithoutASeam) {
  for (int skin = 0; skin < skinrender::kSkinCount; ++skin) {
    const QImage background = renderNumber(skin, 701);
    for (int t = 0; t < 4; ++t) {
      // the tab picture's top row is the background it lies on
      const QRect r = skinrender::tabRect(skin, t);
      const QImage tab = renderNumber(skin, 801 + t);
      // The tab's first row must equal the background row under it pixel for pixel, so the lit tab
      // shows no edge where it meets the plain one.
      for (int x = 0; x < tab.width(); ++x)
        ASSERT_EQ(tab.pixel(x, 0), background.pixel(r.left() + x, r.top())) << "skin " << skin << " tab " << t << " x " << x;
      // a title picture stands one pixel below the bar's top, at its label;
      // its edge columns are the bar's
      const QImage bar = renderNumber(skin, 811 + t);
      for (int j = 0; j < skinrender::labelCount(t); ++j) {
        const QRect tr = skinrender::titleRect(t, j);
        const QImage title = renderNumber(skin, skinrender::titleBase(t) + j);
        // Title and bar are both 64 high and the title sits one row down, so title rows 0 to 62
        // meet bar rows 1 to 63; only the outermost columns are compared.
        for (int y = 0; y < 63; ++y)
          for (int x : {0, title.width() - 1})
            ASSERT_EQ(title.pixel(x, y), bar.pixel(tr.left() + x, y + 1))
                << "skin " << skin << " title " << skinrender::titleBase(t) + j << " at " << x << "," << y;
      }
    }
    // 702, stretched right of the background, carries on its bands
    const QImage strip = renderNumber(skin, 702);
    for (int y = 0; y < strip.height(); ++y) {
      // Column 3 of the strip is set against background column 1008, near the right end of the
      // 1016-wide background, and may differ by at most 6 summed over channels per row.
      const QRgb a = strip.pixel(3, y);
      const QRgb b = background.pixel(1008, y);
      EXPECT_LE(std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)), 6)
          << "skin " << skin << " row " << y;
    }
  }
}

TEST(SkinResources, BuiltInPicturesResolve) {
  skinrender::initSkin0Resources();
  skinrender::initSkin0Resources();  // a second call is harmless
  const QImage tab(":/skin0/801.bmp");
  ASSERT_FALSE(tab.isNull());
  EXPECT_EQ(tab.size(), QSize(186, 41));
  for (const Picture& p : skinrender::skinSet(0))
    EXPECT_EQ(QImage(":/skin0/" + p.file).size(), p.size) << p.file.toStdString();
  for (const Picture& p : skinrender::builtinExtras()) {
    // Extras with a negative number are looked up under the /menu prefix and the rest under
    // /skin0, the two prefixes the written qrc file declares.
    const QString name = p.number >= 0 ? ":/skin0/" + p.file : ":/menu/" + p.file;
    EXPECT_EQ(QImage(name).size(), p.size) << name.toStdString();
  }
  // skin 0 has no pictures of its own for the skin-folder-only roles
  EXPECT_FALSE(QFileInfo::exists(":/skin0/7041.bmp"));
  EXPECT_FALSE(QFileInfo::exists(":/skin0/200.bmp"));
}

TEST(SkinWriter, ProgramFolderHoldsEverySkinFolderPreviewAndStartPicture) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(skinrender::writeProgramFolder(dir.path(), &error)) << error.toStdString();
  const QString data = dir.path() + "/cadrum/";
  struct Folder {
    QString folder;
    std::vector<Picture> pictures;
  };
  std::vector<Folder> folders;
  // Each folder of skins 1 to 4 holds its skin set plus the toolbar buttons; previews and start
  // pictures get folders of their own, all in the data folder under the root.
  for (int skin = 1; skin < 5; ++skin) {
    auto set = skinrender::skinSet(skin);
    const auto buttons = skinrender::toolbarButtons();
    set.insert(set.end(), buttons.begin(), buttons.end());
    folders.push_back({skinrender::skinFolder(skin), set});
  }
  folders.push_back({"5173982377", skinrender::previews()});
  folders.push_back({"5999282828", skinrender::startPictures()});
  for (const Folder& f : folders) {
    for (const Picture& p : f.pictures) {
      const QString path = data + f.folder + "/" + p.file;
      const QImage img(path);
      EXPECT_EQ(img.size(), p.size) << path.toStdString();
      if (path.endsWith(".bmp")) {
        // Only .bmp files have their header read, and each must be 24 bits per pixel; other files
        // are checked by size alone.
        EXPECT_EQ(bmpBitsPerPixel(path), 24) << path.toStdString();
      }
    }
  }
  for (const char* name : {"001.bmp", "002.bmp", "003.bmp", "004.bmp", "005.bmp"})
    EXPECT_TRUE(QFileInfo::exists(data + "5173982377/" + name)) << name;
  for (const char* name : {"901.jpg", "555.jpg", "001.jpg", "701.jpg", "0000001.jpg", "555.htm"})
    EXPECT_TRUE(QFileInfo::exists(data + "5999282828/" + name)) << name;
  // skin 1's folder, which skin 0 also uses, holds the toolbar buttons but no 709
  EXPECT_TRUE(QFileInfo::exists(data + "5765653177/200.bmp"));
  EXPECT_TRUE(QFileInfo::exists(data + "5765653177/225.bmp"));
  EXPECT_FALSE(QFileInfo::exists(data + "5765653177/709.bmp"));
  EXPECT_TRUE(QFileInfo::exists(data + "5765653477/709.bmp"));
  // no temporary files are left behind
  for (const Folder& f : folders)
    for (const QString& name : QDir(data + f.folder).entryList(QDir::Files))
      EXPECT_FALSE(name.contains(".tmp") || name.startsWith(".")) << name.toStdString();

  // written again over the existing files
  EXPECT_TRUE(skinrender::writeProgramFolder(dir.path(), &error)) << error.toStdString();
}

TEST(SkinWriter, UnwritableFolderIsReported) {
  QTemporaryDir dir;
  // A plain file where the data folder belongs makes writing fail with an error naming that
  // folder, and writeSkin0 into a path under the file fails too.
  QFile blocker(dir.path() + "/cadrum");  // a file where the data folder belongs
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(skinrender::writeProgramFolder(dir.path(), &error));
  EXPECT_TRUE(error.contains("cadrum")) << error.toStdString();
  EXPECT_FALSE(skinrender::writeSkin0(dir.path() + "/cadrum/skin0", &error));
}

TEST(SkinWriter, Skin0FolderAndResourceList) {
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(skinrender::writeSkin0(dir.path(), &error)) << error.toStdString();
  QFile qrc(dir.path() + "/skin0.qrc");
  ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(qrc.readAll());
  EXPECT_TRUE(text.contains("<qresource prefix=\"/skin0\">"));
  EXPECT_TRUE(text.contains("<qresource prefix=\"/menu\">"));
  // every listed file exists; every built-in picture is listed
  const QRegularExpression file("<file(?: alias=\"([^\"]+)\")?>([^<]+)</file>");
  std::set<QString> listed;
  for (auto it = file.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/" + m.captured(2))) << m.captured(2).toStdString();
    listed.insert(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
  }
  for (const Picture& p : skinrender::skinSet(0)) EXPECT_TRUE(listed.count(p.file)) << p.file.toStdString();
  for (const Picture& p : skinrender::builtinExtras()) EXPECT_TRUE(listed.count(p.file)) << p.file.toStdString();
}

TEST(SkinTool, CommandLine) {
  QTemporaryDir dir;
  auto run = [](const QStringList& args) {
    QProcess tool;
    tool.start(LUMTRACE_SKINRENDER_EXE, args);
    // A run that does not finish within testsupport::waitBudgetMs gives -2 and a crash gives -1,
    // values kept apart from the tool's own exit codes.
    if (!tool.waitForFinished(testsupport::waitBudgetMs())) return -2;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
  };
  EXPECT_EQ(run({"--skin0", dir.path() + "/skin0"}), 0);
  EXPECT_TRUE(QFileInfo::exists(dir.path() + "/skin0/skin0.qrc"));
  EXPECT_EQ(run({"--root", dir.path() + "/prog"}), 0);
  EXPECT_TRUE(QFileInfo::exists(dir.path() + "/prog/cadrum/5765653377/811.bmp"));
  // The tool returns 0 on success, 2 with no arguments and with --colour, and 1 when the root is a
  // plain file.
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"--colour", dir.path()}), 2);
  QFile blocker(dir.path() + "/file");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(run({"--root", dir.path() + "/file"}), 1);
}
