/*
 * Compares the built menu bar and the resource tables with texts written out by hand. The tests on
 * AppTest call Start() first and read the menus back from the window's Qt actions; the plain TEST
 * cases need no window and read the menu, string and accelerator tables directly. Menu texts are
 * compared whole, with tab, shortcut and mnemonic, so a single changed character fails here.
 */
#include <QKeySequence>
#include <string_view>

#include "app/resource_tables.h"
#include "app_fixture.h"
#include "cli/cli_options.h"
#include "framework/command_ids.h"

namespace {

// The texts of a built popup, a separator as "-", a sub-popup as its title
// followed by its texts in brackets.
QStringList Texts(QMenu& popup) {
    QStringList texts;
    for (QAction* action : popup.actions()) {
        if (action->isSeparator()) {
            texts << QStringLiteral("-");
        } else if (action->menu() != nullptr) {
            // The recursion flattens a nested popup into the same list: 表示(&V) with its one item
            // becomes the four entries title, "[", item, "]". The brackets make an item that moved
            // into or out of a sub-popup show up as a difference.
            texts << action->text() << QStringLiteral("[") << Texts(*action->menu())
                  << QStringLiteral("]");
        } else {
            texts << action->text();
        }
    }
    return texts;
}

TEST_F(AppTest, TheMenuBarHasTheTextsOfTheMenuTable) {
    Start();
    struct Case {
        const char* title;
        QStringList items;
    };
    const Case cases[] = {
        {"ファイル(&F)", {"開く...\tCtrl+O(&O)", "-", "アプリケーションの終了(&X)"}},
        {"モノクロ(&M)", {"Mono(&1)", "Mono2(&2)", "HLS(&3)", "HLS2(&4)", "-", "Graph(&G)"}},
        {"2値化(&B)", {"一括処理(&1)", "局所処理(&2)", "ヒステリシス処理(&3)"}},
        {"加工(&P)", {"細線化(&T)", "細線化2(&A)", "収縮(&C)", "膨張(&E)", "ノイズ除去(&N)"}},
        {"ヘルプ(&H)", {"バージョン情報 Tessilo(&A)..."}},
        {"Reserve",
         {"新規作成\tCtrl+N(&N)", "上書き保存\tCtrl+S(&S)", "名前を付けて保存(&A)...", "表示(&V)",
          "[", "ステータス バー(&S)", "]", "編集(&E)", "[", "元に戻す\tCtrl+Z(&U)", "-",
          "切り取り\tCtrl+X(&T)", "コピー\tCtrl+C(&C)", "貼り付け\tCtrl+V(&P)", "]"}},
    };
    const QList<QAction*> popups = frame->menuBar()->actions();
    // Stops here on a different count, because the loop indexes cases by the position in the bar
    // and could run past its end. std::ssize gives a signed size, to match Qt's signed one.
    ASSERT_EQ(popups.size(), std::ssize(cases));
    for (int position = 0; position < popups.size(); ++position) {
        EXPECT_EQ(popups[position]->text(), QString::fromUtf8(cases[position].title));
        EXPECT_EQ(Texts(Popup(position)), cases[position].items) << "popup " << position;
    }
}

TEST_F(AppTest, MenuTextsCarryTheirMnemonics) {
    Start();
    struct Case {
        int popup;
        std::int32_t id;  // 0: the popup's own title
        QKeySequence mnemonic;
    };
    const Case cases[] = {
        {POPUP_FILE, 0, QKeySequence(Qt::ALT | Qt::Key_F)},
        {POPUP_FILE, ID_FILE_OPEN, QKeySequence(Qt::ALT | Qt::Key_O)},
        {POPUP_FILE, ID_APP_EXIT, QKeySequence(Qt::ALT | Qt::Key_X)},
        {POPUP_GREY, 0, QKeySequence(Qt::ALT | Qt::Key_M)},
        {POPUP_GREY, ID_HLS, QKeySequence(Qt::ALT | Qt::Key_3)},
        {POPUP_GREY, ID_GRAPH, QKeySequence(Qt::ALT | Qt::Key_G)},
        {POPUP_BINARIZE, 0, QKeySequence(Qt::ALT | Qt::Key_B)},
        {POPUP_PROCESS, ID_THIN2, QKeySequence(Qt::ALT | Qt::Key_A)},
        {POPUP_HELP, 0, QKeySequence(Qt::ALT | Qt::Key_H)},
    };
    for (const Case& c : cases) {
        const QString text =
            c.id == 0 ? Popup(c.popup).title() : Item(Popup(c.popup), c.id)->text();
        // Qt builds the key from the letter after the ampersand, so "開く...\tCtrl+O(&O)" gives
        // Alt+O. A text without an ampersand gives an empty sequence, which equals none of the
        // expected ones.
        EXPECT_EQ(QKeySequence::mnemonic(text), c.mnemonic) << text.toStdString();
    }
}

// The command-line tool names each method by the window's menu item too; it
// keeps the texts itself, so here they are held to the menu table.
TEST(MenuTable, TheToolNamesEachMethodByItsMenuItem) {
    // Looks at the items directly under each popup and takes the first with the id; items of
    // nested sub-popups are not searched.
    const auto findText = [](std::int32_t id) -> const char* {
        for (const MenuItem& popup : MainMenu()) {
            for (const MenuItem& item : popup.items) {
                if (item.id == id) return item.text;
            }
        }
        return nullptr;
    };
    for (const auto table : {GreyMethods(), Binarizations(), ShapeOperations()}) {
        for (const NamedCommand& entry : table) {
            const char* text = findText(entry.command);
            // Has to stop here, since building a string_view from a null pointer is undefined.
            ASSERT_NE(text, nullptr) << entry.name;
            EXPECT_EQ(entry.menuText, std::string_view(text)) << entry.name;
        }
    }
}

TEST(StringTable, HoldsTheExactTexts) {
    struct Case {
        std::int32_t id;
        const char* text;  // null: no entry
    };
    const Case cases[] = {
        {128, "Tessilo\n\nTessilo\n\n\nTessilo.Document\nTessilo.Document"},
        {57344, "Tessilo"},
        {57345, "レディ"},
        {57601, "既存のファイルを開く\n開く"},
        {57615, nullptr},
        {57616, "指定のファイルを開く"},
        {57631, "指定のファイルを開く"},
        {57632, "選択範囲を消去\n消去"},
        {57665, "アプリケーションを終了し、ファイルの保存を指示\\終了"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59393, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
        {ID_MONO, nullptr},
        {ID_DENOISE, nullptr},
    };
    for (const Case& c : cases) {
        const char* text = LoadString(c.id);
        // A missing entry is expected to come back as null and not as an empty text, so the two
        // outcomes are told apart before comparing.
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << c.id;
        } else {
            ASSERT_NE(text, nullptr) << c.id;
            EXPECT_STREQ(text, c.text) << c.id;
        }
    }
    // The prompt is the part before the line break: the text expected for 57601 begins with the
    // same words and has a shorter text after the break. A command without an entry gives an empty
    // prompt.
    EXPECT_EQ(StatusPrompt(ID_FILE_OPEN), QStringLiteral("既存のファイルを開く"));
    EXPECT_TRUE(StatusPrompt(ID_MONO).isEmpty());
}

TEST(AcceleratorTable, OnlyCtrlOOpensAndEveryKeyHasOneCommand) {
    std::vector<QKeyCombination> openKeys;
    for (const Accelerator& accelerator : Accelerators()) {
        if (accelerator.id == ID_FILE_OPEN) openKeys.push_back(accelerator.keys);
        int sameKeys = 0;
        // The count includes the accelerator itself, so 1 means its keys are unique; two entries
        // sharing a key would both count 2.
        for (const Accelerator& other : Accelerators()) sameKeys += other.keys == accelerator.keys;
        EXPECT_EQ(sameKeys, 1) << QKeySequence(accelerator.keys).toString().toStdString();
    }
    EXPECT_EQ(openKeys, std::vector<QKeyCombination>{Qt::CTRL | Qt::Key_O});
}

}  // namespace
