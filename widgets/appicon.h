#pragma once

#include <QIcon>

// The application icon (icon 128), at every size it is drawn in.
QIcon AppIcon();
