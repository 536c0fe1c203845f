/*
 * Builds the icon from four PNG resources, 16 to 256 pixels, after LoadResources.
 */
#include "widgets/appicon.h"

#include "resources/resources.h"

QIcon AppIcon()
{
    LoadResources();
    QIcon icon;
    for (int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/dynaskop-%1.png").arg(size), QSize(size, size));
    return icon;
}
