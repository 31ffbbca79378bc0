#include "app/resource_tables.h"

#include <algorithm>

#include "framework/command_ids.h"

namespace {

constexpr MenuItem Item(std::int32_t id, const char* text) { return {text, id, false, {}}; }
constexpr MenuItem Separator() { return {}; }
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
    Item(ID_THIN, "細線化(&T)"),
    Item(ID_THIN2, "細線化2(&A)"),
    Item(ID_SHRINK, "収縮(&C)"),
    Item(ID_EXPAND, "膨張(&E)"),
    Item(ID_DENOISE, "ノイズ除去(&N)"),
};

constexpr MenuItem kHelp[] = {
    Item(ID_APP_ABOUT, "バージョン情報 Tessilo(&A)..."),
};

constexpr MenuItem kReserveView[] = {
    Item(ID_VIEW_STATUS_BAR, "ステータス バー(&S)"),
};

constexpr MenuItem kReserveEdit[] = {
    Item(ID_EDIT_UNDO, "元に戻す\tCtrl+Z(&U)"),
    Separator(),
    Item(ID_EDIT_CUT, "切り取り\tCtrl+X(&T)"),
    Item(ID_EDIT_COPY, "コピー\tCtrl+C(&C)"),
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

constexpr MenuItem kMainMenu[] = {
    Popup("ファイル(&F)", false, kFile),
    Popup("モノクロ(&M)", true, kGrey),
    Popup("2値化(&B)", true, kBinarize),
    Popup("加工(&P)", true, kProcess),
    Popup("ヘルプ(&H)", false, kHelp),
    Popup("Reserve", true, kReserve),
};

constexpr Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
    {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
    {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
    {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
    {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
    {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
    {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
    {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
};

struct StringEntry {
    std::int32_t first;
    std::int32_t last;  // one text for every number from first to last
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {128, 128, "Tessilo\n\nTessilo\n\n\nTessilo.Document\nTessilo.Document"},
    {57344, 57344, "Tessilo"},
    {57345, 57345, "レディ"},
    {57600, 57600, "新規にファイルを作成\n新規ファイル"},
    {57601, 57601, "既存のファイルを開く\n開く"},
    {57602, 57602, "作業中のファイルを閉じる\n閉じる"},
    {57603, 57603, "作業中のファイルを上書きして保存\n保存"},
    {57604, 57604, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {57616, 57631, "指定のファイルを開く"},
    {57632, 57632, "選択範囲を消去\n消去"},
    {57633, 57633, "すべて消去\nすべて消去"},
    {57634, 57634, "選択範囲をコピーしてクリップボードに保存\n保存"},
    {57635, 57635, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {57636, 57636, "指定した文字列の検索\n検索"},
    {57637, 57637, "クリップボードの内容を貼り付け\n貼り付け"},
    {57640, 57640, "直前に行った動作を繰り返す\n繰り返し"},
    {57641, 57641, "指定した文字列を他の文字列で置換\n置換"},
    {57642, 57642, "ファイル内のすべてを選択\nすべて選択"},
    {57643, 57643, "直前に行った動作を元に戻す\n元に戻す"},
    {57644, 57644, "取り消した操作をやり直す\nやり直す"},
    {57653, 57653, "作業中のウィンドウを分割\n分割"},
    {57664, 57664, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    // A backslash, not a newline, before "終了": the whole text is the prompt.
    {57665, 57665, "アプリケーションを終了し、ファイルの保存を指示\\終了"},
    {57680, 57680, "次のウィンドウに切り替える\n次のペイン"},
    {57681, 57681, "前のウィンドウに切り替える\n前のペイン"},
    {59136, 59136, "EXT"},
    {59137, 59137, "CAP"},
    {59138, 59138, "NUM"},
    {59139, 59139, "SCRL"},
    {59140, 59140, "上書き"},
    {59141, 59141, "記録"},
    {59393, 59393, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
};

}  // namespace

std::span<const MenuItem> MainMenu() { return kMainMenu; }

std::span<const Accelerator> Accelerators() { return kAccelerators; }

const char* LoadString(std::int32_t id) {
    const auto* entry = std::find_if(std::begin(kStrings), std::end(kStrings),
                                     [id](const StringEntry& e) { return e.first <= id && id <= e.last; });
    return entry == std::end(kStrings) ? nullptr : entry->text;
}

QString StatusPrompt(std::int32_t id) {
    const char* text = LoadString(id);
    if (text == nullptr) return {};
    return QString::fromUtf8(text).section(QLatin1Char('\n'), 0, 0);
}
