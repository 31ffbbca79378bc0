// Command, resource and control numbers shared by the document, the window
// and the resource tables.
#pragma once

#include <cstdint>

// The processing menus.
inline constexpr std::int32_t ID_MONO = 32771;
// This and the next two, less ID_MONO, give 1, 2 and 3, which are also the BinMode values. The
// grey commands follow no such rule, so a mode cannot be computed from a command number in
// general.
inline constexpr std::int32_t ID_BIN_BATCH = 32772;
inline constexpr std::int32_t ID_BIN_LOCAL = 32773;
inline constexpr std::int32_t ID_BIN_HYSTERESIS = 32774;
// The thinning, shrinking, expanding and denoising commands have no update handler in CTessiloDoc.
// With a null onUpdate, RouteUpdate leaves such an item enabled and unchecked.
inline constexpr std::int32_t ID_THIN = 32775;
inline constexpr std::int32_t ID_SHRINK = 32776;
inline constexpr std::int32_t ID_EXPAND = 32777;
inline constexpr std::int32_t ID_HLS = 32778;
inline constexpr std::int32_t ID_HLS2 = 32779;
// Numbered after ID_HLS2, although GREY_MONO2 comes before GREY_HLS in GreyMode: number order is
// not menu order here.
inline constexpr std::int32_t ID_MONO2 = 32780;
inline constexpr std::int32_t ID_GRAPH = 32781;
inline constexpr std::int32_t ID_THIN2 = 32782;
inline constexpr std::int32_t ID_DENOISE = 32783;

// The application's title and the status bar's idle text.
inline constexpr std::int32_t AFX_IDS_APP_TITLE = 57344;
inline constexpr std::int32_t AFX_IDS_IDLEMESSAGE = 57345;

// The standard commands of the file, edit, view, window and help menus.
inline constexpr std::int32_t ID_FILE_NEW = 57600;
inline constexpr std::int32_t ID_FILE_OPEN = 57601;
inline constexpr std::int32_t ID_FILE_CLOSE = 57602;
inline constexpr std::int32_t ID_FILE_SAVE = 57603;
inline constexpr std::int32_t ID_FILE_SAVE_AS = 57604;
inline constexpr std::int32_t ID_FILE_MRU_FILE1 = 57616;
// The range holds 16 numbers, both ends included, and ID_EDIT_CLEAR follows directly, so it cannot
// grow without a clash. An entry's index is its number less ID_FILE_MRU_FILE1: 57620 gives 4, the
// fifth entry.
inline constexpr std::int32_t ID_FILE_MRU_FILE16 = 57631;
inline constexpr std::int32_t ID_EDIT_CLEAR = 57632;
inline constexpr std::int32_t ID_EDIT_CLEAR_ALL = 57633;
inline constexpr std::int32_t ID_EDIT_COPY = 57634;
inline constexpr std::int32_t ID_EDIT_CUT = 57635;
inline constexpr std::int32_t ID_EDIT_FIND = 57636;
inline constexpr std::int32_t ID_EDIT_PASTE = 57637;
inline constexpr std::int32_t ID_EDIT_REPEAT = 57640;
inline constexpr std::int32_t ID_EDIT_REPLACE = 57641;
inline constexpr std::int32_t ID_EDIT_SELECT_ALL = 57642;
inline constexpr std::int32_t ID_EDIT_UNDO = 57643;
inline constexpr std::int32_t ID_EDIT_REDO = 57644;
inline constexpr std::int32_t ID_WINDOW_SPLIT = 57653;
inline constexpr std::int32_t ID_APP_ABOUT = 57664;
inline constexpr std::int32_t ID_APP_EXIT = 57665;
inline constexpr std::int32_t ID_NEXT_PANE = 57680;
inline constexpr std::int32_t ID_PREV_PANE = 57681;
// The same number as AFX_IDW_STATUS_BAR, so 59393 is a command or a child window depending on
// where it is used.
inline constexpr std::int32_t ID_VIEW_STATUS_BAR = 59393;

// Status bar indicators.
inline constexpr std::int32_t ID_SEPARATOR = 0;
inline constexpr std::int32_t ID_INDICATOR_EXT = 59136;
inline constexpr std::int32_t ID_INDICATOR_CAPS = 59137;
inline constexpr std::int32_t ID_INDICATOR_NUM = 59138;
inline constexpr std::int32_t ID_INDICATOR_SCRL = 59139;
inline constexpr std::int32_t ID_INDICATOR_OVR = 59140;
inline constexpr std::int32_t ID_INDICATOR_REC = 59141;

// Resources, dialogs, controls and child windows.
inline constexpr std::int32_t IDR_MAINFRAME = 128;
inline constexpr std::int32_t IDR_DOCUMENT_ICON = 129;
inline constexpr std::int32_t IDD_ABOUTBOX = 100;
inline constexpr std::int32_t IDD_GRAPH = 103;
inline constexpr std::int32_t IDC_GRAPH_FRAME = 1000;
inline constexpr std::int32_t AFX_IDW_STATUS_BAR = 59393;
inline constexpr std::int32_t AFX_IDW_PANE_FIRST = 59648;

// Top-level popups of the menu bar, by position.
inline constexpr std::int32_t POPUP_FILE = 0;
// Positions count from 0 and are what EnableMenuPopup takes, so inserting a popup shifts every
// number after it. Popups 1 to 3, from this one to POPUP_PROCESS, are grayed together when the
// document returns to its start-up state.
inline constexpr std::int32_t POPUP_GREY = 1;
inline constexpr std::int32_t POPUP_BINARIZE = 2;
inline constexpr std::int32_t POPUP_PROCESS = 3;
inline constexpr std::int32_t POPUP_HELP = 4;
inline constexpr std::int32_t POPUP_RESERVE = 5;
