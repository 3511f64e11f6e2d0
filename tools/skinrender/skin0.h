#pragma once
// The built-in pictures of skin 0 and the program's other own pictures,
// compiled in as Qt resources (library lumtrace_skin0):
//   ":/skin0/<number>.bmp"  bitmap resource <number> (701, 801, 820, 101 ...)
//   ":/menu/<name>.bmp"     menu pictures (Image24, Image23, Picture5 ...,
//                           Image22_<entry>)
namespace skinrender {

// Registers the resources; call once before the first picture is loaded
// (a static library's resources are not registered by themselves).
void initSkin0Resources();

}  // namespace skinrender
