/*
 * Describes each skin's pictures as Picture records, then draws and saves them. The list functions
 * build the records through pic and numbered, giving each one a file name, number, size, kind,
 * text, tab and index. render maps a record's Kind to one detail draw function, stretches the
 * result to the declared size and returns it as 32-bit RGB. writeAll renders every record of a
 * list and saves it through QSaveFile. The two public writers first check the CJK fonts, then fill
 * the folders and stop at the first failure.
 */
#include "skinrender/skinrender.h"

#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "frame/tabs.h"
#include "navigation/sections.h"
#include "platform/geometry.h"
#include "preferences/skin.h"
#include "skinpaint.h"

namespace skinrender {

namespace {

using platform::px;

// Sub-section captions of a tab, in label order: the sections' own captions.
QStringList sectionCaptions(int tab) {
  // Takes the count from navigation and reads each section by index. It dereferences every
  // findSection result, so each index below the count must name a section.
  QStringList out;
  const int n = navigation::sectionCount(QString::number(tab));
  for (int i = 0; i < n; ++i) out << navigation::findSection(QString::number(tab), i)->caption;
  return out;
}

// Pixel widths of tab pictures 801-804. skinSet uses them for the picture size and tabRect for the
// rectangle width, so the two always match.
constexpr int kTabWidths[kTabCount] = {186, 204, 182, 171};
// Widths of sub-bar pictures 811-814; render crops drawSubBar's output to these widths.
constexpr int kBarWidths[kTabCount] = {1080, 1040, 1040, 1080};
// Height of both sub-bar and title pictures; drawSubBar draws 65 rows, so cropping to this drops
// its last row.
constexpr int kTitleHeight = 64;
// Bounds for a title's width when it is measured to the next label; the last label has no next one
// and gets kLastTitleWidth.
constexpr int kTitleMin = 77;
constexpr int kTitleMax = 106;
constexpr int kLastTitleWidth = 96;

// Captions of toolbar buttons 0..5, built once; index i is drawn on both 200+i and 220+i.
const QStringList& toolTexts() {
  static const QStringList t = {QStringLiteral("代码视图"), QStringLiteral("打开源码"), QStringLiteral("观看视频"),
                                QStringLiteral("能力测试"), QStringLiteral("编程人生"), QStringLiteral("图片下载")};
  return t;
}
const QSize kToolButtonSize(88, 26);

// Every field not passed keeps the "none" value -1 or stays empty.
Picture pic(const QString& file, int number, QSize size, Kind kind, const QString& text = {}, int tab = -1,
            int index = -1) {
  Picture p;
  p.file = file;
  p.number = number;
  p.size = size;
  p.kind = kind;
  p.text = text;
  p.tab = tab;
  p.index = index;
  return p;
}

// The file name is the number plus ".bmp", so 811 becomes "811.bmp".
Picture numbered(int number, QSize size, Kind kind, const QString& text = {}, int tab = -1, int index = -1) {
  return pic(QString::number(number) + QStringLiteral(".bmp"), number, size, kind, text, tab, index);
}

// Fills error only when the caller gave one, and always returns false so callers can write "return
// fail(...)".
bool fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

// Encodes the picture by its file name's suffix and replaces the file
// atomically, so that a broken run never leaves half a picture behind.
bool writeImage(const QString& path, const QImage& image, QString* error) {
  // Only the suffix "jpg" selects JPEG. "901.jpg" is saved as JPEG, while any other suffix, "jpeg"
  // included, is saved as BMP.
  const QString suffix = QFileInfo(path).suffix().toLower();
  const QByteArray format = suffix == QLatin1String("jpg") ? QByteArray("JPEG") : QByteArray("BMP");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  QImageWriter writer(&file, format);
  if (format == "JPEG") writer.setQuality(92);
  // 24 bits a pixel: an opaque 32-bit image is written as 24-bit BMP.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
    return fail(error, QStringLiteral("cannot encode %1: %2").arg(path, writer.errorString()));
  // Until commit succeeds the target file is untouched; commit swaps the finished temporary file
  // in.
  if (!file.commit()) return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  return true;
}

// A write that stores fewer bytes than given also fails, before commit, so the old file stays.
bool writeText(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return fail(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
  return true;
}

bool makeDir(const QString& path, QString* error) {
  // An existing folder counts as success; mkpath also creates the missing parents.
  if (QFileInfo(path).isDir() || QDir().mkpath(path)) return true;
  return fail(error, QStringLiteral("cannot create the folder %1").arg(path));
}

// Without the CJK font every caption would come out as empty boxes.
bool fontsAvailable(QString* error) {
  // Reports only the first missing family of the two.
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Noto Sans CJK SC", "Noto Serif CJK SC"})
    if (!families.contains(QLatin1String(family)))
      return fail(error, QStringLiteral("the font \"%1\" is not installed (package fonts-noto-cjk)").arg(QLatin1String(family)));
  return true;
}

// Stops at the first failing picture; pictures already written stay. render stretches any non-null
// image to p.size, so the size test in practice catches images that came back null.
bool writeAll(const QString& dir, const std::vector<Picture>& pictures, int skin, QString* error) {
  if (!makeDir(dir, error)) return false;
  for (const Picture& p : pictures) {
    const QImage image = render(p, skin);
    if (image.isNull() || image.size() != p.size)
      return fail(error, QStringLiteral("picture %1 was not drawn").arg(p.file));
    if (!writeImage(dir + QLatin1Char('/') + p.file, image, error)) return false;
  }
  return true;
}

}  // namespace

// trimmed drops leading and trailing blanks, such as the ones the chooser's caption carries.
QString skinName(int skin) { return preferences::skinName(skin).trimmed(); }
QString skinFolder(int skin) { return preferences::skinFolderName(skin); }

QString tabTitle(int tab) {
  static const QStringList titles = {QStringLiteral("ruvir 入门课程"), QStringLiteral("vododa 编程学校"),
                                     QStringLiteral("开发资源库"), QStringLiteral("插件资源库")};
  // Out-of-range tabs give an empty title rather than a failed at().
  return tab >= 0 && tab < kTabCount ? titles.at(tab) : QString();
}

// Navigation keys a tab by its number as a string; out-of-range tabs have 0 labels, which guards
// the callers' indexing.
int labelCount(int tab) { return tab >= 0 && tab < kTabCount ? navigation::sectionCount(QString::number(tab)) : 0; }

QString sectionTitle(int tab, int label) {
  return label >= 0 && label < labelCount(tab) ? sectionCaptions(tab).at(label) : QString();
}

int labelLeftTwips(int tab, int label) {
  // The label rows are computed once, on the first call, and reused afterwards.
  static const frame::LabelRows rows = frame::setlabelall();
  return label >= 0 && label < labelCount(tab) ? rows.labellefts[size_t(tab)][size_t(label)] : 0;
}

int titleBase(int tab) { return frame::titleBase(tab); }

// Lefts and tops are given in twips and converted by px, while width and height are already
// pixels. Skin 4 uses its own lefts and sits lower (600 instead of 525 twips).
QRect tabRect(int skin, int tab) {
  if (tab < 0 || tab >= kTabCount) return {};
  static const int lefts[kTabCount] = {285, 3120, 6165, 8895};
  static const int skyLefts[kTabCount] = {290, 2735, 5620, 8105};
  const bool sky = skin == 4;
  return QRect(px(sky ? skyLefts[tab] : lefts[tab]), px(sky ? 600 : 525), kTabWidths[tab], 41);
}

QRect titleRect(int tab, int label) {
  if (label < 0 || label >= labelCount(tab)) return {};
  const int left = px(labelLeftTwips(tab, label));
  int width = kLastTitleWidth;
  // The width is the gap to the next label's left, clamped to 77..106. A 130-pixel gap gives 106,
  // a 60-pixel gap gives 77, and the last label always gets 96.
  if (label + 1 < labelCount(tab)) width = std::clamp(px(labelLeftTwips(tab, label + 1)) - left, kTitleMin, kTitleMax);
  return QRect(left, 0, width, kTitleHeight);
}

std::vector<Picture> skinSet(int skin) {
  std::vector<Picture> out;
  // An out-of-range skin gives an empty list, so writeAll writes nothing for it.
  if (skin < 0 || skin >= kSkinCount) return out;
  QStringList tabs;
  for (int t = 0; t < kTabCount; ++t) tabs << tabTitle(t);
  out.push_back(numbered(701, {detail::kBannerW, detail::kBannerH}, Kind::Background,
                         QStringLiteral("PHP Lumtrace、") + tabs.join(QStringLiteral("、"))));
  out.push_back(numbered(702, {7, 168}, Kind::BannerStrip));
  out.push_back(numbered(703, {1680, 34}, Kind::PageToolbar));
  out.push_back(numbered(704, {750, 34}, Kind::BottomBar));
  out.push_back(numbered(7031, {49, 32}, Kind::Filler));
  // 7041 is left out only for skin 0; 709 exists only for skins 2 to 4.
  if (skin > 0) out.push_back(numbered(7041, {49, 32}, Kind::Filler));
  if (skin >= 2) out.push_back(numbered(709, {248, 25}, Kind::PaneButton));
  out.push_back(numbered(771, {67, 22}, Kind::SearchButton));
  for (int t = 0; t < kTabCount; ++t) out.push_back(numbered(801 + t, {kTabWidths[t], 41}, Kind::Tab, tabTitle(t), t));
  for (int t = 0; t < kTabCount; ++t)
    out.push_back(numbered(811 + t, {kBarWidths[t], kTitleHeight}, Kind::SubBar,
                           sectionCaptions(t).join(QStringLiteral("、")), t));
  for (int t = 0; t < kTabCount; ++t)
    for (int j = 0; j < labelCount(t); ++j)
      out.push_back(numbered(frame::titleBase(t) + j, titleRect(t, j).size(), Kind::Title, sectionTitle(t, j), t, j));
  return out;
}

std::vector<Picture> toolbarButtons() {
  std::vector<Picture> out;
  // Buttons at rest are 200..205 and hover buttons 220..225; both use index i and the same
  // caption.
  for (int i = 0; i < 6; ++i) out.push_back(numbered(200 + i, kToolButtonSize, Kind::ToolButton, toolTexts().at(i), -1, i));
  for (int i = 0; i < 6; ++i)
    out.push_back(numbered(220 + i, kToolButtonSize, Kind::ToolButtonHover, toolTexts().at(i), -1, i));
  return out;
}

std::vector<Picture> builtinExtras() {
  std::vector<Picture> out;
  // Only 101 and 102 carry numbers. The menu pictures keep number -1, which writeSkin0 uses to
  // send them into the menu folder.
  out.push_back(numbered(101, {1141, 34}, Kind::BigButtonHover));
  out.push_back(numbered(102, {1141, 34}, Kind::BigButton));
  out.push_back(pic(QStringLiteral("Image24.bmp"), -1, {65, 22}, Kind::MenuHighlight));
  out.push_back(pic(QStringLiteral("Image23.bmp"), -1, {109, 22}, Kind::MenuEntryBar));
  const auto& panels = detail::menuPanels();
  for (int i = 0; i < int(panels.size()); ++i)
    out.push_back(pic(panels[i].control + QStringLiteral(".bmp"), -1,
                      {px(panels[i].widthTwips), px(panels[i].heightTwips)}, Kind::MenuPanel, {}, -1, i));
  for (const auto& panel : panels)
    for (const auto& e : panel.entries)
      out.push_back(pic(QStringLiteral("Image22_%1.bmp").arg(e.entry), -1, {16, 16}, Kind::MenuIcon, {}, -1, e.entry));
  for (int i = 0; i < 9; ++i)
    out.push_back(pic(QStringLiteral("Image6_%1.bmp").arg(i), -1, {16, 16}, Kind::ToolbarIcon, {}, -1, i));
  return out;
}

std::vector<Picture> previews() {
  std::vector<Picture> out;
  for (int s = 0; s < kSkinCount; ++s)
    out.push_back(pic(QStringLiteral("%1.bmp").arg(s + 1, 3, 10, QLatin1Char('0')), -1, {430, 323}, Kind::Preview,
                      skinName(s), -1, s));
  return out;
}

// All five names end in ".jpg", so writeImage saves them as JPEG; they have no number.
std::vector<Picture> startPictures() {
  return {
      pic(QStringLiteral("901.jpg"), -1, {760, 480}, Kind::StartPicture,
          QStringLiteral("PHP Lumtrace 欢迎使用")),
      pic(QStringLiteral("555.jpg"), -1, {560, 340}, Kind::StartPicture,
          QStringLiteral("请在左侧目录中选择要查看的内容")),
      pic(QStringLiteral("001.jpg"), -1, {560, 340}, Kind::StartPicture, QStringLiteral("请在左侧列表中选择项目")),
      pic(QStringLiteral("701.jpg"), -1, {560, 340}, Kind::StartPicture,
          QStringLiteral("能力测试 单击“开始测试”按钮开始答题")),
      pic(QStringLiteral("0000001.jpg"), -1, {560, 340}, Kind::StartPicture,
          QStringLiteral("影音文件已交给播放器播放")),
  };
}

std::vector<Picture> allPictures() {
  // Skin 2's set is the first to include both 7041 and 709, so every kind appears once.
  std::vector<Picture> out = skinSet(2);
  for (auto list : {toolbarButtons(), builtinExtras(), previews(), startPictures()})
    out.insert(out.end(), list.begin(), list.end());
  return out;
}

QImage render(const Picture& p, int skin) {
  using namespace detail;
  // Out-of-range skins are drawn as the nearest valid skin, 0 or 4.
  skin = std::clamp(skin, 0, kSkinCount - 1);
  QImage img;
  switch (p.kind) {
    case Kind::Background: img = drawBanner(skin, -1); break;
    case Kind::BannerStrip: img = drawStrip(skin, p.size); break;
    case Kind::PageToolbar: img = drawPageToolbar(skin, p.size); break;
    case Kind::BottomBar: img = drawBottomBar(skin, p.size); break;
    case Kind::Filler: img = drawFiller(skin, p.number, p.size); break;
    case Kind::PaneButton: img = drawPaneButton(skin, p.size); break;
    case Kind::SearchButton: img = drawSearchButton(skin, p.size); break;
    case Kind::Tab: img = drawTab(skin, p.tab); break;
    // The bar is drawn at full height and then cut to the picture's 64 rows and its listed width.
    case Kind::SubBar: img = drawSubBar(skin, p.tab, -1).copy(0, 0, p.size.width(), p.size.height()); break;
    case Kind::Title: img = drawTitle(skin, p.tab, p.index); break;
    case Kind::ToolButton:
    case Kind::ToolButtonHover:
      // Skin 0 takes its toolbar buttons from skin 1's folder.
      img = drawToolButton(skin == 0 ? 1 : skin, p.index, p.kind == Kind::ToolButtonHover, p.size, p.text);
      break;
    case Kind::BigButton:
    case Kind::BigButtonHover: img = drawBigButton(p.kind == Kind::BigButtonHover, p.size); break;
    case Kind::MenuHighlight: img = drawMenuHighlight(p.size); break;
    case Kind::MenuEntryBar: img = drawMenuEntryBar(p.size); break;
    case Kind::MenuPanel: img = drawMenuPanel(p.index, p.size); break;
    case Kind::MenuIcon: img = drawMenuIcon(p.index, p.size); break;
    case Kind::ToolbarIcon: img = drawToolbarIcon(p.index, p.size); break;
    // A preview draws the skin named by its index, not the skin argument.
    case Kind::Preview: img = drawPreview(std::clamp(p.index, 0, kSkinCount - 1), p.size); break;
    case Kind::StartPicture: img = drawStartPicture(p); break;
  }
  // Stretching ignores aspect ratio and happens only when the drawn size differs; a null image
  // stays null.
  if (!img.isNull() && img.size() != p.size) img = img.scaled(p.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return img.convertToFormat(QImage::Format_RGB32);
}

bool writeProgramFolder(const QString& root, QString* error) {
  if (!fontsAvailable(error)) return false;
  const QString data = QDir(root).absolutePath() + QStringLiteral("/cadrum/");
  // Skin 0 is skipped here. Each folder gets the skin's set plus the toolbar buttons drawn in that
  // skin's look.
  for (int skin = 1; skin < kSkinCount; ++skin) {
    const QString dir = data + skinFolder(skin);
    if (!writeAll(dir, skinSet(skin), skin, error) || !writeAll(dir, toolbarButtons(), skin, error)) return false;
  }
  // Previews and start pictures look the same in every skin, so skin 0 is passed only as a
  // placeholder.
  if (!writeAll(data + QStringLiteral("5173982377"), previews(), 0, error)) return false;
  const QString start = data + QStringLiteral("5999282828");
  if (!writeAll(start, startPictures(), 0, error)) return false;
  // The page that three sections of the resource library show in place of
  // the placeholder picture: the same picture, fitted to the pane.
  const QByteArray page =
      "<html><head><meta charset=\"utf-8\"></head>\r\n"
      "<body style=\"margin:0;background:#ffffff;overflow:hidden\">\r\n"
      "<img src=\"555.jpg\" style=\"display:block;width:100vw;height:100vh;object-fit:contain\">\r\n"
      "</body></html>\r\n";
  // The page is written last, after every picture has been saved.
  return writeText(start + QStringLiteral("/555.htm"), page, error);
}

bool writeSkin0(const QString& dirPath, QString* error) {
  if (!fontsAvailable(error)) return false;
  const QString dir = QDir(dirPath).absolutePath();
  std::vector<Picture> numberedPictures = skinSet(0);
  std::vector<Picture> menu;
  // builtinExtras is split by number: 101 and 102 join the numbered skin-0 pictures in dir, and
  // the menu pictures go to dir/menu.
  for (const Picture& p : builtinExtras()) (p.number >= 0 ? numberedPictures : menu).push_back(p);
  if (!writeAll(dir, numberedPictures, 0, error) || !writeAll(dir + QStringLiteral("/menu"), menu, 0, error))
    return false;

  // Numbered files are listed relative to dir under the prefix /skin0, so "701.bmp" becomes
  // ":/skin0/701.bmp".
  QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/skin0\">\n";
  for (const Picture& p : numberedPictures) qrc += "  <file>" + p.file.toUtf8() + "</file>\n";
  qrc += "</qresource>\n<qresource prefix=\"/menu\">\n";
  for (const Picture& p : menu)
    qrc += "  <file alias=\"" + p.file.toUtf8() + "\">menu/" + p.file.toUtf8() + "</file>\n";
  qrc += "</qresource>\n</RCC>\n";
  return writeText(dir + QLatin1Char('/') + QLatin1String(kSkin0Qrc), qrc, error);
}

}  // namespace skinrender
