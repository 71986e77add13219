// Every menu file of the sample data root, loaded with the real loader and
// checked against its model and against what the code addresses.
#include <set>

#include "sample_fixture.h"

namespace {

using namespace menutest;
using SampleMenus = SampleMenuTest;

// Takes each screen model that mkdata builds its menu files from, loads the matching file with the
// real loader and compares the loaded tables with the model field by field. It also checks what
// the model alone cannot show: sprites and fonts that exist, texts that fit their items, and
// addressed items that can be clicked. The second test turns to the writer, which must give the
// same bytes on every run and reject a model with one broken rule. Failures carry the file, menu
// and item through SCOPED_TRACE.
TEST_F(SampleMenus, EveryFileLoadsAndHoldsWhatTheCodeAddresses) {
    const std::vector<mkdata::MenuScreen> screens = mkdata::MenuScreens();
    ASSERT_FALSE(screens.empty());
    for (const mkdata::MenuScreen& screen : screens) {
        const mkdata::MenuFileModel& model = screen.file;
        SCOPED_TRACE(model.name);
        // Cleared for each file, so that the check at the end of the loop sees only this file's
        // boxes.
        plat::ClearMessageBoxLog();
        // The profile has to be chosen before the load. A model that allows fewer menus than
        // kMenuMaxMenus is loaded as a Builder file, any other as a Game file.
        if (model.maxMenus < kMenuMaxMenus) MenuUseProfile(MenuProfileKind::Builder);
        else MenuUseProfile(MenuProfileKind::Game);
        ASSERT_EQ(MenuLoad(model.name.c_str()), 1);
        ASSERT_EQ(MenuBuildDrawStack(), 1);
        // The file on disk is the writer's text.
        std::string path = g_StartDirectory + "/tarrow/Menu/" + model.name;
        // A data root written from another state of the models fails here, before the loader can
        // be blamed for it.
        EXPECT_EQ(testsupport::ReadFile(path), mkdata::MenuFileText(model));

        ASSERT_EQ(MenuLastIndex() + 1, int(model.menus.size()));
        // Fonts are numbered from 1, so the model's entry 0 is font 1.
        for (size_t f = 0; f < model.fonts.size(); ++f) EXPECT_GT(MenuFontHeight(int16_t(f + 1)), 0) << model.fonts[f];
        EXPECT_EQ(MenuSheetCount(), mkdata::SheetSpriteCount(screen.sheet));

        // The lowest draw-stack entry is never hit-tested: nothing the code
        // clicks may be there.
        std::set<int> addressedMenus;
        for (const mkdata::MenuAddress& a : model.addressed) {
            addressedMenus.insert(a.menu);
            EXPECT_NE(MenuFindItem(a.menu, a.item), nullptr) << a.menu << "/" << a.item;
        }
        EXPECT_EQ(addressedMenus.count(MenuDrawStack[0].id), 0u);

        for (size_t m = 0; m < model.menus.size(); ++m) {
            const mkdata::MenuModel& mm = model.menus[m];
            const MainMenu& loaded = g_MenuTable[m];
            EXPECT_EQ(loaded.id, mm.id);
            EXPECT_EQ(loaded.kind, mm.kind);
            EXPECT_EQ(loaded.shown, mm.shown);
            // This has to stop the test, because the loop below indexes the loaded items by the
            // model's count.
            ASSERT_EQ(loaded.itemCount, int(mm.items.size()));
            // A negative sprite means that the menu has no background, so there is nothing to look
            // up.
            if (mm.sprite >= 0) {
                EXPECT_GT(MenuSpriteWidth(mm.sprite, 0, -1), 0);
            }
            for (size_t i = 0; i < mm.items.size(); ++i) {
                const mkdata::MenuItemModel& im = mm.items[i];
                const SubMenu& item = loaded.items[i];
                SCOPED_TRACE("menu " + std::to_string(mm.id) + " item " + std::to_string(im.id));
                EXPECT_EQ(item.id, im.id);
                EXPECT_EQ(item.type, im.type);
                EXPECT_EQ(item.enabled, im.enabled);
                EXPECT_EQ(item.sprite, im.sprite);
                EXPECT_EQ(item.sprite2, im.sprite2);
                EXPECT_EQ(item.hotKey, im.hotKey);
                EXPECT_STREQ(item.text, im.text.c_str());
                // Every item has a place, and its text fits it (a hit area's
                // text is only ever a tooltip).
                const Rect16 r = ItemRect(item);
                ASSERT_GT(r.right - r.left, 0);
                EXPECT_EQ(item.clickSound, im.clickSound);
                // Type 70 is skipped only after its place and click sound have been checked; its
                // text may be wider than the area.
                if (item.type == 70) continue;
                EXPECT_LE(MenuTextWidth(item.font, item.text), r.right - r.left);
                EXPECT_LE(MenuFontHeight(item.font), r.bottom - r.top);
            }
        }
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(SampleMenus, WriterIsDeterministicAndChecksItsModel) {
    std::vector<mkdata::NamedFile> a, b;
    ASSERT_TRUE(mkdata::MakeMenus(&a));
    ASSERT_TRUE(mkdata::MakeMenus(&b));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].name;

    mkdata::MenuScreen screen = mkdata::MenuScreens().front();
    const int count = mkdata::SheetSpriteCount(screen.sheet);
    std::string problem;
    // The untouched model must pass first, so that each rejection below can be put down to its one
    // change.
    ASSERT_TRUE(mkdata::CheckMenuFile(screen.file, count, &problem)) << problem;
    struct Case {
        const char* what;
        void (*spoil)(mkdata::MenuFileModel*);
    };
    // The changes rely on the first screen's shape: at least two menus, three items in the second,
    // and a menu with more than three items for the last case.
    const Case cases[] = {
        {"sprite beyond the sheet", [](mkdata::MenuFileModel* f) { f->menus[1].items[1].sprite = 500; }},
        {"duplicate menu id", [](mkdata::MenuFileModel* f) { f->menus[1].id = f->menus[0].id; }},
        {"text with a comment sign", [](mkdata::MenuFileModel* f) { f->menus[1].items[0].text = "a # b"; }},
        {"item ids out of order", [](mkdata::MenuFileModel* f) { f->menus[1].items[2].id = 9; }},
        {"font not in the block", [](mkdata::MenuFileModel* f) { f->menus[1].items[0].font = 3; }},
        {"clickable lowest menu", [](mkdata::MenuFileModel* f) { f->menus[0].kind = 2; }},
        {"too many items", [](mkdata::MenuFileModel* f) { f->maxItems = 3; }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so the changes never add up.
        mkdata::MenuFileModel spoiled = screen.file;
        c.spoil(&spoiled);
        EXPECT_FALSE(mkdata::CheckMenuFile(spoiled, count, &problem)) << c.what;
    }
}

}  // namespace
