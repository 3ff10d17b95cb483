#pragma once

class QWidget;

// Window frames. Sizes given for a window are outer sizes (frame and caption included); the
// layer knows the frame measures and sizes the client area so that the outer size holds.
namespace platform {

enum class SystemMetric { FrameWidth, FrameHeight, CaptionHeight };
// A measure of the window system's frames, in pixels.
int systemMetric(SystemMetric metric);

// Places a top-level window: LEFT/TOP of its outer frame, WIDTH/HEIGHT its outer size, all in
// twips. The client area becomes the outer size less the frame and the caption; fixed size.
void setOuterGeometryTwips(QWidget* window, int left, int top, int width, int height);
// The window's outer position and size in twips, as set or as moved by the user.
int outerLeftTwips(const QWidget* window);
int outerTopTwips(const QWidget* window);
int outerWidthTwips(const QWidget* window);
int outerHeightTwips(const QWidget* window);

}  // namespace platform
