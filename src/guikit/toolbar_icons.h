#pragma once
// The toolbar images and the connection icons, drawn at whatever size and pixel density a
// screen asks for.

#include <QIcon>

class QPainter;
class QRectF;

namespace trovana {

// Toolbar images by number.
enum ToolbarImage : int {
    kImageNew = 0,
    kImageOpen = 1,
    kImageSave = 2,
    kImagePrint = 3,
    kImageClearConsole = 4,
    kImageConnected = 5,
    kImageNotConnected = 6,
    kImageDownloadOn = 7,
    kImageUploadOn = 8,
    kImageDownloadOff = 9,
    kImageUploadOff = 10,
    kImageCount = 11,
};

// The status bar's connection icons.
inline constexpr int kIconNotConnected = 154;
inline constexpr int kIconConnected = 157;
// The program's own icon (also data/trovana.svg).
inline constexpr int kIconProgram = 128;

// Draws image (a toolbar image or a connection icon) into rect.
void DrawImage(QPainter& painter, int image, const QRectF& rect, bool disabled);
QIcon DrawnIcon(int image);

}  // namespace trovana
