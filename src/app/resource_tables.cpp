/*
 * Holds the menus, keys and texts as constant tables and looks texts up by command number. The
 * menu is put together from the inside out: a popup's span points at an array defined above it,
 * and MainMenu hands out the outermost one. All the arrays have static storage, so the spans and
 * text pointers given to callers stay valid for the whole run. StatusPrompt builds on LoadString,
 * which searches the string table.
 */
#include "app/resource_tables.h"

#include <algorithm>

#include "framework/command_ids.h"

namespace {

// A command is never grayed here and has an empty span, which is how a reader of the table tells
// it from a popup.
constexpr MenuItem Item(std::int32_t id, const char* text) { return {text, id, false, {}}; }
// All defaults: the null text is what marks a separator.
constexpr MenuItem Separator() { return {}; }
// The span does not own its entries, so `items` has to be an array that lives as long as the
// table. A popup with no entries would be read as a command with number 0.
constexpr MenuItem Popup(const char* text, bool grayed, std::span<const MenuItem> items) {
    return {text, 0, grayed, items};
}

constexpr MenuItem kFile[] = {
    Item(ID_FILE_OPEN, "開く...\tCtrl+O(&O)"),
    Separator(),
    Item(ID_APP_EXIT, "アプリケーションの終了(&X)"),
};

constexpr MenuItem kGrey[] = {
    Item(ID_MONO, "Mono(&1)"),
    Item(ID_MONO2, "Mono2(&2)"),
    Item(ID_HLS, "HLS(&3)"),
    Item(ID_HLS2, "HLS2(&4)"),
    Separator(),
    Item(ID_GRAPH, "Graph(&G)"),
};

constexpr MenuItem kBinarize[] = {
    Item(ID_BIN_BATCH, "一括処理(&1)"),
    Item(ID_BIN_LOCAL, "局所処理(&2)"),
    Item(ID_BIN_HYSTERESIS, "ヒステリシス処理(&3)"),
};

constexpr MenuItem kProcess[] = {
    Item(ID_THIN, "細線化(&T)"), Item(ID_THIN2, "細線化2(&A)"),      Item(ID_SHRINK, "収縮(&C)"),
    Item(ID_EXPAND, "膨張(&E)"), Item(ID_DENOISE, "ノイズ除去(&N)"),
};

constexpr MenuItem kHelp[] = {
    Item(ID_APP_ABOUT, "バージョン情報 Tessilo(&A)..."),
};

constexpr MenuItem kReserveView[] = {
    Item(ID_VIEW_STATUS_BAR, "ステータス バー(&S)"),
};

constexpr MenuItem kReserveEdit[] = {
    Item(ID_EDIT_UNDO, "元に戻す\tCtrl+Z(&U)"),  Separator(),
    Item(ID_EDIT_CUT, "切り取り\tCtrl+X(&T)"),   Item(ID_EDIT_COPY, "コピー\tCtrl+C(&C)"),
    Item(ID_EDIT_PASTE, "貼り付け\tCtrl+V(&P)"),
};

// The save and edit commands have no behaviour here: the popup and its
// sub-popups are never enabled.
constexpr MenuItem kReserve[] = {
    Item(ID_FILE_NEW, "新規作成\tCtrl+N(&N)"),
    Item(ID_FILE_SAVE, "上書き保存\tCtrl+S(&S)"),
    Item(ID_FILE_SAVE_AS, "名前を付けて保存(&A)..."),
    Popup("表示(&V)", true, kReserveView),
    Popup("編集(&E)", true, kReserveEdit),
};

// Callers may rely on the position of a popup, so a new one put in the middle shifts the numbers
// of those after it. Only the file and help popups start enabled.
constexpr MenuItem kMainMenu[] = {
    Popup("ファイル(&F)", false, kFile), Popup("モノクロ(&M)", true, kGrey),
    Popup("2値化(&B)", true, kBinarize), Popup("加工(&P)", true, kProcess),
    Popup("ヘルプ(&H)", false, kHelp),   Popup("Reserve", true, kReserve),
};

// One command may have several keys: Ctrl+Z and Alt+Backspace both give ID_EDIT_UNDO. A command
// needs no menu item to be listed; F6 and Shift+F6 switch panes and appear in no menu.
constexpr Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},         {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},         {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},       {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},   {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE}, {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
};

// Both ends belong to the range, so an entry for a single number repeats it in `first` and `last`.
struct StringEntry {
    std::int32_t first;
    std::int32_t last;  // one text for every number from first to last
    const char* text;
};

// Ranges should not overlap, since LoadString stops at the first entry that matches. In the
// command texts a newline parts the status-bar prompt from a shorter text.
constexpr StringEntry kStrings[] = {
    {IDR_MAINFRAME, IDR_MAINFRAME, "Tessilo\n\nTessilo\n\n\nTessilo.Document\nTessilo.Document"},
    {AFX_IDS_APP_TITLE, AFX_IDS_APP_TITLE, "Tessilo"},
    {AFX_IDS_IDLEMESSAGE, AFX_IDS_IDLEMESSAGE, "レディ"},
    {ID_FILE_NEW, ID_FILE_NEW, "新規にファイルを作成\n新規ファイル"},
    {ID_FILE_OPEN, ID_FILE_OPEN, "既存のファイルを開く\n開く"},
    {ID_FILE_CLOSE, ID_FILE_CLOSE, "作業中のファイルを閉じる\n閉じる"},
    {ID_FILE_SAVE, ID_FILE_SAVE, "作業中のファイルを上書きして保存\n保存"},
    {ID_FILE_SAVE_AS, ID_FILE_SAVE_AS, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, "指定のファイルを開く"},
    {ID_EDIT_CLEAR, ID_EDIT_CLEAR, "選択範囲を消去\n消去"},
    {ID_EDIT_CLEAR_ALL, ID_EDIT_CLEAR_ALL, "すべて消去\nすべて消去"},
    {ID_EDIT_COPY, ID_EDIT_COPY, "選択範囲をコピーしてクリップボードに保存\n保存"},
    {ID_EDIT_CUT, ID_EDIT_CUT, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {ID_EDIT_FIND, ID_EDIT_FIND, "指定した文字列の検索\n検索"},
    {ID_EDIT_PASTE, ID_EDIT_PASTE, "クリップボードの内容を貼り付け\n貼り付け"},
    {ID_EDIT_REPEAT, ID_EDIT_REPEAT, "直前に行った動作を繰り返す\n繰り返し"},
    {ID_EDIT_REPLACE, ID_EDIT_REPLACE, "指定した文字列を他の文字列で置換\n置換"},
    {ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, "ファイル内のすべてを選択\nすべて選択"},
    {ID_EDIT_UNDO, ID_EDIT_UNDO, "直前に行った動作を元に戻す\n元に戻す"},
    {ID_EDIT_REDO, ID_EDIT_REDO, "取り消した操作をやり直す\nやり直す"},
    {ID_WINDOW_SPLIT, ID_WINDOW_SPLIT, "作業中のウィンドウを分割\n分割"},
    {ID_APP_ABOUT, ID_APP_ABOUT,
     "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    // A backslash, not a newline, before "終了": the whole text is the prompt.
    {ID_APP_EXIT, ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\\終了"},
    {ID_NEXT_PANE, ID_NEXT_PANE, "次のウィンドウに切り替える\n次のペイン"},
    {ID_PREV_PANE, ID_PREV_PANE, "前のウィンドウに切り替える\n前のペイン"},
    {ID_INDICATOR_EXT, ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, ID_INDICATOR_OVR, "上書き"},
    {ID_INDICATOR_REC, ID_INDICATOR_REC, "記録"},
    {ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR,
     "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
};

}  // namespace

std::span<const MenuItem> MainMenu() { return kMainMenu; }

std::span<const Accelerator> Accelerators() { return kAccelerators; }

// Linear search for the first range that holds `id`; every number from ID_FILE_MRU_FILE1 to
// ID_FILE_MRU_FILE16 finds the same entry. The result points at a literal and must not be freed.
const char* LoadString(std::int32_t id) {
    const auto* entry =
        std::find_if(std::begin(kStrings), std::end(kStrings),
                     [id](const StringEntry& e) { return e.first <= id && id <= e.last; });
    return entry == std::end(kStrings) ? nullptr : entry->text;
}

// Takes field 0 of the text split at newlines: "既存のファイルを開く\n開く" gives "既存のファイルを開く", and a text
// without a newline, such as "CAP", comes back whole.
QString StatusPrompt(std::int32_t id) {
    const char* text = LoadString(id);
    if (text == nullptr) return {};
    return QString::fromUtf8(text).section(QLatin1Char('\n'), 0, 0);
}
