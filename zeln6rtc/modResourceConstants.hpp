// modResourceConstants: the numbers of the client's texts in the resource catalog.
#ifndef MODRESOURCECONSTANTS_HPP
#define MODRESOURCECONSTANTS_HPP

#include <cstdint>

namespace modResourceConstants {

// The client's own table.
inline constexpr int32_t RES_ERROR_MESSAGE = 57800;
inline constexpr int32_t RES_EXIT_PROGRAM = 57803;
inline constexpr int32_t RES_REGISTRY_INFO = 57804;
inline constexpr int32_t RES_ERROR_NO = 57805;
inline constexpr int32_t RES_UNKNOWN_ITEM = 57807;
inline constexpr int32_t RES_EXIT_QUESTION = 57809;
inline constexpr int32_t RES_SETTINGS_INVALID = 57810;
inline constexpr int32_t RES_AGENT_START_FAILED = 57811;
inline constexpr int32_t RES_CLIENT_TITLE = 57812;
inline constexpr int32_t RES_TREE_VIEW = 57813;
inline constexpr int32_t RES_STARTING_AGENT = 57850;
inline constexpr int32_t RES_AGENT_STARTED = 57851;

// Menus: File, its items 0 and 3, Window, its four items, Help, Help Topics, About.
inline constexpr int32_t RES_MENU_FILE = 57860;
inline constexpr int32_t RES_MENU_FILE_LOGON = 57861;
inline constexpr int32_t RES_MENU_FILE_EXIT = 57862;
inline constexpr int32_t RES_MENU_WINDOW = 57863;
inline constexpr int32_t RES_MENU_WINDOW_STYLE = 57864;   // 57864-57867 by style 0-3
inline constexpr int32_t RES_MENU_HELP = 57868;
inline constexpr int32_t RES_MENU_HELP_TOPICS = 57869;
inline constexpr int32_t RES_MENU_HELP_ABOUT = 57871;

// Toolbar tooltips of buttons 7, 8, 9, 11, 12, 13, 14, 16.
inline constexpr int32_t RES_TIP_CASCADE = 57872;
inline constexpr int32_t RES_TIP_TILE_HORIZONTALLY = 57873;
inline constexpr int32_t RES_TIP_TILE_VERTICALLY = 57874;
inline constexpr int32_t RES_TIP_ICON_VIEW = 57875;
inline constexpr int32_t RES_TIP_SMALL_ICON_VIEW = 57876;
inline constexpr int32_t RES_TIP_LIST_VIEW = 57877;
inline constexpr int32_t RES_TIP_REPORT_VIEW = 57878;
inline constexpr int32_t RES_TIP_HELP = 57879;

// About box: two labels, and its caption.
inline constexpr int32_t RES_ABOUT_LABEL1 = 57880;
inline constexpr int32_t RES_ABOUT_LABEL2 = 57881;
inline constexpr int32_t RES_ABOUT_OK = 57886;
inline constexpr int32_t RES_ABOUT_CAPTION = 57887;

// Fonts: the server window's control, and the status bar, labels and list controls.
inline constexpr int32_t RES_TREE_FONT_NAME = 57882;
inline constexpr int32_t RES_TREE_FONT_SIZE = 57883;
inline constexpr int32_t RES_FONT_NAME = 57884;
inline constexpr int32_t RES_FONT_SIZE = 57885;

// The help window's tabs.
inline constexpr int32_t RES_HELP_CONTENTS = 57856;
inline constexpr int32_t RES_HELP_INDEX = 57857;
inline constexpr int32_t RES_HELP_SEARCH = 57858;

// List windows: loading and refreshing texts, kind titles, the caption.
inline constexpr int32_t RES_KIND_PROCESS_INSTANCES = 57815;
inline constexpr int32_t RES_KIND_WORK_ITEMS = 57816;
inline constexpr int32_t RES_KIND_PROCESS_TEMPLATES = 57817;
inline constexpr int32_t RES_REFRESH_WORKLIST = 57842;
inline constexpr int32_t RES_REFRESH_INSTANCE_LIST = 57843;
inline constexpr int32_t RES_LOADING_INSTANCE_LIST = 57844;
inline constexpr int32_t RES_LOADING_WORKLIST = 57845;
inline constexpr int32_t RES_LOADING_TEMPLATE_LIST = 57846;
inline constexpr int32_t RES_REFRESH_TEMPLATE_LIST = 57847;
inline constexpr int32_t RES_LIST_CAPTION = 57893;

// Monitors: loading, progress, the caption's prefix and separators.
inline constexpr int32_t RES_LOADING_MONITOR = 57852;
inline constexpr int32_t RES_MONITOR_PROGRESS = 57853;
inline constexpr int32_t RES_MONITOR_TITLE = 7100;
inline constexpr int32_t RES_MONITOR_SEPARATOR1 = 57888;
inline constexpr int32_t RES_MONITOR_SEPARATOR2 = 57889;
inline constexpr int32_t RES_MONITOR_SEPARATOR3 = 57890;

// An activity's staff: the headings (the person's user id is the work item's owner),
// and the words of the absent flag.
inline constexpr int32_t RES_YES = 57820;
inline constexpr int32_t RES_NO = 57821;
inline constexpr int32_t RES_STAFF_FIRST_NAME = 57823;
inline constexpr int32_t RES_STAFF_LAST_NAME = 57824;
inline constexpr int32_t RES_STAFF_LEVEL = 57825;
inline constexpr int32_t RES_STAFF_ABSENT = 57826;
inline constexpr int32_t RES_STAFF_STATE = 57830;
inline constexpr int32_t RES_STAFF_USER_ID = 57891;

}  // namespace modResourceConstants

#endif
