// The goods category tree: creating, renaming, deleting and moving classes.

#include "goodsclassops.h"
#include "masterdatafixture.h"

namespace {

// A small class tree is built, one operation is run on it, and the stored classes and goods are
// compared with the expected rows. A class is linked to its parent through gc_key and gc_pid,
// while gc_sn repeats the path as text: four characters at the top level and three more for each
// level below, up to 16. Goods store that code too, so moving a class has to rewrite the codes of
// its subtree and of the goods in it. The keys also set the order of the classes, which is why a
// move beside another class renumbers them.
class GoodsClasses : public MasterdataTest {
protected:
    // Root 1 and "默认类别" 2 are seeded; A has A1 (with A1a and its child
    // A1a1 of 13 characters), A2 and C; B has B1. g1, g2, g3 are goods of
    // A1, A1a and B1.
    void buildTree()
    {
        // The arguments are name, key, parent key and code. The keys are fixed here, so tests can
        // use numbers such as 7 for B. A child code is the parent's code plus three digits from
        // 100: A1 is 1001 + 100 and A2 is 1001 + 101.
        addClass("A", 3, 1, "1001");
        addClass("A1", 4, 3, "1001100");
        addClass("A2", 5, 3, "1001101");
        addClass("A1a", 6, 4, "1001100100");
        addClass("B", 7, 1, "1002");
        addClass("B1", 8, 7, "1002100");
        addClass("C", 9, 3, "1001102");
        addClass("A1a1", 10, 6, "1001100100100");
        addItem("g1", "一", "1001100");
        addItem("g2", "二", "1001100100");
        addItem("g3", "三", "1002100");
    }
    // Finds a class by name, since a move may change its key. The names in a test tree have to be
    // unique for this.
    int keyOf(const QString &name)
    {
        return value("select gc_key from jxc_goodsclass where gc_name=?", {name}).toInt();
    }
    QStringList goodsClasses()
    {
        // The pattern keeps goods that were there before buildTree(), such as the discount item,
        // out of the comparison.
        return column("select g_sn || ' ' || gc_sn from jxc_goods where g_sn like 'g%' order by g_sn");
    }
};

}  // namespace

TEST_F(GoodsClasses, CreateGivesKeyCodeAndClassNumber)
{
    // Under the root beside "默认类别" (1000), under "默认类别".
    const ClassCreateResult top = createGoodsClass(1);
    ASSERT_TRUE(succeeded(top.outcome));
    // Keys 1 and 2 are taken, so the new class gets 3. Its code follows 1000 of the default class,
    // and XLB is made of the pinyin initials of 新类别.
    EXPECT_EQ(row("select gc_key,gc_pid,gc_cid,gc_sn,gc_name,gc_jm from jxc_goodsclass where gc_key=?", {top.key}),
              "3|1|3|1001|新类别|XLB");
    const ClassCreateResult child = createGoodsClass(2);
    // The first child adds 100 to the code of its parent: 1000 becomes 1000100.
    EXPECT_EQ(row("select gc_key,gc_sn from jxc_goodsclass where gc_key=?", {child.key}), "4|1000100");
}

TEST_F(GoodsClasses, CreateSkipsKeysThatAreMultiplesOfTen)
{
    // Fills the keys up to 19, so the next free one would be 20. It is skipped, and the two new
    // classes get 21 and 22.
    for (int key = 3; key <= 19; ++key)
        addClass(QString("K%1").arg(key), key, 1, QString::number(1000 + key));
    EXPECT_EQ(createGoodsClass(1).key, 21);
    EXPECT_EQ(createGoodsClass(1).key, 22);
}

TEST_F(GoodsClasses, CreateStopsAtTheSixteenthCharacter)
{
    addClass("L13", 3, 2, "1000100100100");
    addClass("L16", 4, 3, "1000100100100100");
    // Key 3 has a code of 13 characters, so one more level fits. Its child ending in 100 exists,
    // and the new one ends in 101.
    const ClassCreateResult below13 = createGoodsClass(3);
    EXPECT_TRUE(succeeded(below13.outcome));
    EXPECT_EQ(value("select gc_sn from jxc_goodsclass where gc_key=?", {below13.key}), "1000100100100101");
    // Counted after the successful creation, so it shows that the refused one below key 4 adds no
    // row.
    const int rows = count("select count(*) from jxc_goodsclass");
    EXPECT_EQ(createGoodsClass(4).outcome.message(), "该类别层数已到底层，不能添加下级类别！");
    EXPECT_EQ(count("select count(*) from jxc_goodsclass"), rows);
}

TEST_F(GoodsClasses, RenameStoresNameAndPinyinAndRefusesEmptyName)
{
    buildTree();
    // The spaces around the name are dropped before it is stored, and the pinyin code is made anew
    // from the new name.
    EXPECT_TRUE(renameGoodsClass(keyOf("B"), "  办公用品 "));
    EXPECT_EQ(row("select gc_name,gc_jm from jxc_goodsclass where gc_key=7"), "办公用品|BGYP");
    // A name of spaces alone counts as empty; the stored name stays.
    EXPECT_FALSE(renameGoodsClass(7, "   "));
    EXPECT_EQ(value("select gc_name from jxc_goodsclass where gc_key=7"), "办公用品");
}

TEST_F(GoodsClasses, DeleteIsRefusedForGoodsInTheSubtreeAndForTheBuiltInClasses)
{
    buildTree();
    struct Case {
        const char *name;
        int key;
        ClassDeleteCheck expected;
    } cases[] = {
        {"goods in a subclass", 3, ClassDeleteCheck::HasGoods},
        {"goods in the class", 8, ClassDeleteCheck::HasGoods},
        {"the root holds the discount item", 1, ClassDeleteCheck::HasGoods},
        {"default class, empty", 2, ClassDeleteCheck::Protected},
        {"empty class", 5, ClassDeleteCheck::Allowed},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(checkGoodsClassDelete(c.key), c.expected) << c.name;
        if (c.expected != ClassDeleteCheck::Allowed) {
            // deleteGoodsClass() refuses by itself and does not depend on the caller having asked
            // checkGoodsClassDelete() first.
            EXPECT_FALSE(deleteGoodsClass(c.key)) << c.name;
        }
    }
    // Two seeded classes and eight from buildTree(). The allowed class 5 is only checked and never
    // deleted.
    EXPECT_EQ(count("select count(*) from jxc_goodsclass"), 10);
}

TEST_F(GoodsClasses, DeleteTakesTheEmptySubtree)
{
    buildTree();
    // g1 and g2 are the goods in A1 and A1a; with them in place the deletion would be refused.
    execSql("delete from jxc_goods where g_sn in ('g1','g2')");
    ASSERT_TRUE(deleteGoodsClass(keyOf("A1")));
    EXPECT_EQ(column("select gc_name from jxc_goodsclass order by gc_key"),
              (QStringList{"所有类别", "默认类别", "A", "A2", "B", "B1", "C"}));
}

TEST_F(GoodsClasses, MoveRenumbersKeysAndRecomputesCodesFromTheNewParent)
{
    struct Case {
        const char *name;
        const char *source;
        const char *target;
        // Below keeps the keys and changes the parent. Before and After also move the source to a
        // place beside the target, which shifts the keys in between and with them the gc_pid of
        // children.
        ClassMovePosition position;
        // An entry reads name, key, parent key, code.
        QStringList tree;   // after the move, by key; root and default left out
        QStringList goods;  // g1 g2 g3 with their class codes
    };
    const QStringList unchangedGoods{"g1 1001100", "g2 1001100100", "g3 1002100"};
    // Moving C before A1 shows the shift: C goes from key 9 to 4, keys 4 to 8 each rise by one,
    // and A1a's parent becomes 5. Under a new parent the source gets the next free code: A1 below
    // B becomes 1002101, as B1 holds 1002100, and A1a keeps its last three digits in 1002101100.
    // Within the same parent the codes stay.
    const Case cases[] = {
        {"below the root: a top-level class, its subtree and goods follow",
         "A1",
         "所有类别",
         ClassMovePosition::Below,
         {"A 3 1 1001", "A1 4 1 1003", "A2 5 3 1001101", "A1a 6 4 1003100", "B 7 1 1002", "B1 8 7 1002100",
          "C 9 3 1001102", "A1a1 10 6 1003100100"},
         {"g1 1003", "g2 1003100", "g3 1002100"}},
        {"below a class of another parent",
         "A1",
         "B",
         ClassMovePosition::Below,
         {"A 3 1 1001", "A1 4 7 1002101", "A2 5 3 1001101", "A1a 6 4 1002101100", "B 7 1 1002", "B1 8 7 1002100",
          "C 9 3 1001102", "A1a1 10 6 1002101100100"},
         {"g1 1002101", "g2 1002101100", "g3 1002100"}},
        {"after the next sibling swaps the keys",
         "A1",
         "A2",
         ClassMovePosition::After,
         {"A 3 1 1001", "A2 4 3 1001101", "A1 5 3 1001100", "A1a 6 5 1001100100", "B 7 1 1002", "B1 8 7 1002100",
          "C 9 3 1001102", "A1a1 10 6 1001100100100"},
         unchangedGoods},
        {"before a lower key shifts the keys between, children follow",
         "C",
         "A1",
         ClassMovePosition::Before,
         {"A 3 1 1001", "C 4 3 1001102", "A1 5 3 1001100", "A2 6 3 1001101", "A1a 7 5 1001100100", "B 8 1 1002",
          "B1 9 8 1002100", "A1a1 10 7 1001100100100"},
         unchangedGoods},
        {"beside a top-level class from depth two",
         "A1",
         "B",
         ClassMovePosition::After,
         {"A 3 1 1001", "A2 4 3 1001101", "A1a 5 7 1003100", "B 6 1 1002", "A1 7 1 1003", "B1 8 6 1002100",
          "C 9 3 1001102", "A1a1 10 5 1003100100"},
         {"g1 1003", "g2 1003100", "g3 1002100"}},
        {"beside a class of another parent at the same depth",
         "A1",
         "B1",
         ClassMovePosition::After,
         {"A 3 1 1001", "A2 4 3 1001101", "A1a 5 8 1002101100", "B 6 1 1002", "B1 7 6 1002100", "A1 8 6 1002101",
          "C 9 3 1001102", "A1a1 10 5 1002101100100"},
         {"g1 1002101", "g2 1002101100", "g3 1002100"}},
        {"a leaf below a 13-character class reaches 16 characters",
         "C",
         "A1a1",
         ClassMovePosition::Below,
         {"A 3 1 1001", "A1 4 3 1001100", "A2 5 3 1001101", "A1a 6 4 1001100100", "B 7 1 1002", "B1 8 7 1002100",
          "C 9 10 1001100100100100", "A1a1 10 6 1001100100100"},
         unchangedGoods},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same tree, because the expected keys depend on it. The root
        // and the default class, keys 1 and 2, are kept.
        execSql("delete from jxc_goodsclass where gc_key>2");
        execSql("delete from jxc_goods where g_sn like 'g%'");
        buildTree();
        // Sorted by name because the keys may change in the move, while gc_cid has to stay with
        // its class.
        const QString numbers = "select gc_name || ' ' || cast(gc_cid as varchar(12)) from jxc_goodsclass order by gc_name";
        const QStringList classNumbers = column(numbers);
        EXPECT_TRUE(succeeded(moveGoodsClass(keyOf(c.source), keyOf(c.target), c.position)));
        EXPECT_EQ(classTree().mid(2), c.tree);
        EXPECT_EQ(goodsClasses(), c.goods);
        EXPECT_EQ(column(numbers), classNumbers) << "class numbers stay";
    }
}

TEST_F(GoodsClasses, MoveIsRefusedWithoutChangingAnything)
{
    struct Case {
        const char *source;
        const char *target;
        ClassMovePosition position;
        const char *message;
    };
    // The last two cases fail on a subclass and not on B itself: B would just fit with 16
    // characters, but B1 below it would need 19. That is why the message names B1.
    const Case cases[] = {
        {"A1", "A1", ClassMovePosition::Below, "移动的类别不能与目标类别相同，请选择其他类别！"},
        {"A1", "所有类别", ClassMovePosition::After, "当前类别是最高级类别，不能出现同级别的类别！"},
        {"A", "A1a", ClassMovePosition::Below, "不能将类别移动到它自己的下级类别中！"},
        {"A", "A1", ClassMovePosition::Before, "不能将类别移动到它自己的下级类别中！"},
        {"B", "A1a1", ClassMovePosition::Below, "类别‘B1’ 层数移动之后超过底层，不能移动到下级类别！"},
        {"B", "A1a1x", ClassMovePosition::After, "类别‘B1’ 层数移动之后超过底层，不能移动！"},
    };
    buildTree();
    addClass("A1a1x", 11, 10, "1001100100100100");
    // Taken once for the whole loop: a refused move changes nothing, so the later cases still meet
    // the same tree.
    const QStringList tree = classTree();
    const QStringList goods = goodsClasses();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        const Outcome r = moveGoodsClass(keyOf(c.source), keyOf(c.target), c.position);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message(), c.message);
        EXPECT_EQ(classTree(), tree);
        EXPECT_EQ(goodsClasses(), goods);
    }
}

TEST_F(GoodsClasses, FindsClassesByNameOrPinyinPrefix)
{
    buildTree();
    // Renaming also stores the pinyin code BGYP, which the search for "bg" matches regardless of
    // case.
    renameGoodsClass(7, "办公用品");
    EXPECT_EQ(findGoodsClassName("bg", false), "办公用品");
    EXPECT_EQ(findGoodsClassName("办公", false), "办公用品");
    // The root is found by its pinyin code only by the search button.
    EXPECT_EQ(findGoodsClassName("SY", false), "");
    EXPECT_EQ(findGoodsClassName("SY", true), "所有类别");
    // The percent sign is searched as an ordinary character. As an SQL wildcard it would match
    // every class.
    EXPECT_EQ(findGoodsClassName("%", false), "");
}
