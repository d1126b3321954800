// clsIcons: the toolbar's pictures and the program's icon. The desktop theme's icon is
// taken where the theme has one; ours, drawn here, stand in for it.
#ifndef CLSICONS_HPP
#define CLSICONS_HPP

#include <QIcon>

enum class clsPicture { Cascade, TileHorizontally, TileVertically, IconView, SmallIconView, ListView, ReportView, Help, Program };

QIcon clsIcon(clsPicture picture);

#endif
