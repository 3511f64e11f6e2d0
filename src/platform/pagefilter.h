#pragma once
// A page's references read as a browser reads them. The HTML is taken apart
// by the tokenizer's rules (tags and attributes: quoted and unquoted values,
// a "/" between attributes, character references named, decimal and hex,
// with or without ";"; comments, declarations, raw text and script
// elements) and written again in a plain form that any reader takes apart
// the same way: only the tags read, with lower-case names, each attribute
// once, double-quoted and escaped; text with every "<" escaped; no comment,
// declaration, script or event handler. What a reference means is judged on
// its decoded value, as the address a browser would request.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// Gives a picture of the page's folder (the file, inside the folder) as a
// data address to put in its place; nothing keeps the reference as it is.
using PictureInliner = std::function<std::optional<QString>(const QString& file)>;

// The page without a reference that leaves folder: a web address or any
// other scheme, a network path, an absolute path, a ".." that leaves it, a
// data address that is no raster picture; in every attribute that names an
// address (src, href, srcset, background, data, poster, action, xlink:href
// …), in style attributes and style elements (url(…), image-set strings,
// @import, which goes whole), and in any other attribute whose value is an
// address. A base address, a meta http-equiv (refresh, link, …), scripts
// and event handlers go whole; a link's text stays as plain text. inliner
// (optional) puts the pictures of <img src> inside the page.
QString pageWithoutOutsideReferences(const QString& html, const QString& folder, const PictureInliner& inliner = {});

// Whether a reference (decoded, as it stands in an attribute) of a page in
// folder stays inside it: a fragment, a relative path that stays there, or
// a data address of a raster picture.
bool referenceStaysIn(const QString& ref, const QString& folder);

// The raster picture type of bytes by their signature ("png", "jpeg",
// "gif", "bmp", "webp"), "" for anything else.
QString rasterPictureType(const QByteArray& head);

}  // namespace platform
