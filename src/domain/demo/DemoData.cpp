/*
 * Fixed pools of sample data: a three-level goods tree, brand and colour names, cities with
 * districts and area codes, street names, parts of company names, surnames, given-name characters
 * and mobile number prefixes. Each function builds its list once, on its first call, in a
 * function-local static and returns a reference to it. Repeated calls therefore cost nothing, and
 * the reference stays valid until the program ends. The lists are constant, and nothing in this
 * file picks from them or combines them.
 */
#include "domain/demo/DemoData.h"

namespace DemoData {

const QList<TopClass> &goodsClasses()
{
    // Six top classes, each with two or three subclasses. Every item gives a name, one to five
    // specifications, a unit and two integers. In every row the first integer is smaller than the
    // second. No subclass or item name repeats anywhere in the tree.
    static const QList<TopClass> classes = {
        {"食品饮料",
         {{"饮料",
           {{"矿泉水", {"550ml×24瓶", "1.5L×12瓶", "350ml×24瓶"}, "箱", 1800, 3600},
            {"绿茶饮料", {"500ml×15瓶", "1L×12瓶"}, "箱", 2600, 4200},
            {"橙汁", {"1L×6瓶", "300ml×24瓶"}, "箱", 3800, 7200},
            {"可乐", {"330ml×24罐", "2L×6瓶"}, "箱", 3200, 5200},
            {"苏打水", {"410ml×15瓶"}, "箱", 3000, 4800},
            {"凉茶", {"310ml×24罐"}, "箱", 5200, 7600}}},
          {"休闲零食",
           {{"薯片", {"70g", "104g", "145g"}, "袋", 350, 900},
            {"苏打饼干", {"400g", "800g"}, "盒", 780, 1800},
            {"牛肉干", {"100g", "250g"}, "袋", 1600, 4500},
            {"坚果礼盒", {"750g", "1.2kg"}, "盒", 6800, 15800},
            {"瓜子", {"260g", "500g"}, "袋", 560, 1300},
            {"巧克力", {"80g", "249g"}, "盒", 900, 3800}}},
          {"粮油调味",
           {{"大米", {"5kg", "10kg", "25kg"}, "袋", 2600, 12800},
            {"花生油", {"5L", "1.8L"}, "桶", 3900, 13800},
            {"酱油", {"500ml", "1.28L"}, "瓶", 580, 1600},
            {"香醋", {"500ml", "800ml"}, "瓶", 460, 1100},
            {"食盐", {"400g", "1kg"}, "袋", 150, 420},
            {"面粉", {"2.5kg", "5kg"}, "袋", 1200, 2600}}}}},
        {"日用百货",
         {{"洗护用品",
           {{"洗发水", {"400ml", "750ml"}, "瓶", 1500, 4200},
            {"沐浴露", {"500ml", "1L"}, "瓶", 1400, 3600},
            {"牙膏", {"120g", "180g"}, "支", 480, 1500},
            {"洗衣液", {"2kg", "3kg"}, "瓶", 2200, 4600},
            {"香皂", {"115g×3块"}, "组", 650, 1300}}},
          {"纸品家清",
           {{"抽纸", {"3层120抽×10包", "3层100抽×24包"}, "提", 1500, 4200},
            {"卷纸", {"4层140g×10卷", "4层180g×12卷"}, "提", 1900, 4300},
            {"洗洁精", {"1.29kg", "2kg"}, "瓶", 780, 1700},
            {"垃圾袋", {"45×50cm 100只"}, "卷", 450, 1100}}},
          {"厨房用品",
           {{"不锈钢炒锅", {"32cm", "34cm"}, "口", 8800, 19800},
            {"保鲜盒", {"3件套", "5件套"}, "套", 2600, 6800},
            {"菜刀", {"切片刀", "斩骨刀"}, "把", 2200, 7800},
            {"砧板", {"40×28cm"}, "块", 1800, 4800}}}}},
        {"家用电器",
         {{"厨房电器",
           {{"电饭煲", {"3L", "4L", "5L"}, "台", 16800, 42800},
            {"电热水壶", {"1.5L", "1.7L"}, "台", 6800, 15800},
            {"微波炉", {"20L", "23L"}, "台", 36800, 69800},
            {"豆浆机", {"1.2L"}, "台", 22800, 49800}}},
          {"生活电器",
           {{"电风扇", {"落地扇 40cm", "台扇 30cm"}, "台", 9800, 26800},
            {"电吹风", {"1800W", "2200W"}, "个", 5800, 16800},
            {"加湿器", {"4L", "6L"}, "台", 9800, 22800},
            {"吸尘器", {"手持式", "卧式"}, "台", 26800, 79800}}}}},
        {"文具办公",
         {{"纸张本册",
           {{"复印纸", {"A4 70g 500张", "A4 80g 500张", "A3 80g 500张"}, "包", 1800, 4600},
            {"笔记本", {"A5 60页", "B5 80页"}, "本", 180, 900},
            {"便利贴", {"76×76mm 100张"}, "本", 150, 480}}},
          {"书写工具",
           {{"中性笔", {"0.5mm 黑色 12支", "0.5mm 红色 12支"}, "盒", 900, 2200},
            {"圆珠笔", {"0.7mm 蓝色 40支"}, "盒", 1200, 2800},
            {"记号笔", {"双头 10支"}, "盒", 1000, 2400}}},
          {"办公设备",
           {{"订书机", {"12号", "重型"}, "个", 980, 4800},
            {"计算器", {"12位"}, "个", 1800, 5800},
            {"文件柜", {"三抽", "五抽"}, "个", 18800, 46800}}}}},
        {"五金工具",
         {{"手动工具",
           {{"螺丝刀套装", {"32件套", "62件套"}, "套", 2800, 9800},
            {"活动扳手", {"8寸", "10寸", "12寸"}, "把", 1200, 3800},
            {"卷尺", {"3m", "5m", "7.5m"}, "个", 580, 2200},
            {"羊角锤", {"0.5kg", "0.75kg"}, "把", 1500, 3600}}},
          {"电动工具",
           {{"电钻", {"500W", "710W"}, "台", 12800, 32800},
            {"角磨机", {"100mm 850W"}, "台", 12800, 26800}}},
          {"水暖配件",
           {{"水龙头", {"单冷", "冷热"}, "个", 2800, 12800},
            {"PPR水管", {"20mm×4m", "25mm×4m"}, "根", 980, 2600},
            {"生料带", {"20m"}, "卷", 80, 250}}}}},
        {"服装鞋帽",
         {{"男装",
           {{"男士衬衫", {"S", "M", "L", "XL"}, "件", 4800, 12800},
            {"男士T恤", {"M", "L", "XL", "XXL"}, "件", 2200, 6800},
            {"休闲裤", {"29", "30", "31", "32"}, "条", 5800, 14800}}},
          {"女装",
           {{"连衣裙", {"S", "M", "L"}, "件", 6800, 18800},
            {"女士针织衫", {"S", "M", "L"}, "件", 5800, 15800}}},
          {"鞋帽",
           {{"运动鞋", {"39", "40", "41", "42", "43"}, "双", 8800, 26800},
            {"棒球帽", {"均码"}, "顶", 1500, 4800},
            {"棉袜", {"5双装"}, "包", 980, 2600}}}}},
    };
    // Initialised on the first call only; the language runs this initialisation once, even when
    // two threads call at the same moment.
    return classes;
}

const QStringList &brands()
{
    // Twenty brand names. "恒达" and "鑫源" also appear in companyWords(), so the two pools share
    // words.
    static const QStringList list = {
        QStringLiteral("青禾"), QStringLiteral("鑫源"), QStringLiteral("华宝"), QStringLiteral("金穗"),
        QStringLiteral("乐家"), QStringLiteral("美佳"), QStringLiteral("天润"), QStringLiteral("百顺"),
        QStringLiteral("恒达"), QStringLiteral("顺发"), QStringLiteral("宏图"), QStringLiteral("永丰"),
        QStringLiteral("福满"), QStringLiteral("佳宜"), QStringLiteral("旺达"), QStringLiteral("康泉"),
        QStringLiteral("瑞丰"), QStringLiteral("星海"), QStringLiteral("红杉"), QStringLiteral("云帆")};
    // Every list in this file is non-empty, so an index taken modulo a list's size is always in
    // range.
    return list;
}

const QStringList &colors()
{
    // Eight colour names.
    static const QStringList list = {QStringLiteral("白色"), QStringLiteral("黑色"), QStringLiteral("红色"),
                                     QStringLiteral("蓝色"), QStringLiteral("灰色"), QStringLiteral("绿色"),
                                     QStringLiteral("银色"), QStringLiteral("金色")};
    return list;
}

const QList<City> &cities()
{
    // Eighteen cities. The four municipalities leave the province field empty, while every other
    // entry names its province. Area codes are text, keeping their leading zero, and are three or
    // four digits long. Each city has three or four districts.
    static const QList<City> list = {
        {"", "北京市", "010", {"朝阳区", "海淀区", "丰台区", "大兴区"}},
        {"", "上海市", "021", {"浦东新区", "闵行区", "徐汇区", "嘉定区"}},
        {"", "天津市", "022", {"河西区", "南开区", "滨海新区"}},
        {"", "重庆市", "023", {"渝北区", "江北区", "沙坪坝区"}},
        {"浙江省", "杭州市", "0571", {"西湖区", "拱墅区", "滨江区", "萧山区"}},
        {"浙江省", "宁波市", "0574", {"鄞州区", "海曙区", "北仑区"}},
        {"江苏省", "南京市", "025", {"鼓楼区", "江宁区", "秦淮区"}},
        {"江苏省", "苏州市", "0512", {"姑苏区", "吴中区", "工业园区"}},
        {"广东省", "广州市", "020", {"天河区", "白云区", "番禺区", "海珠区"}},
        {"广东省", "深圳市", "0755", {"南山区", "福田区", "宝安区", "龙岗区"}},
        {"山东省", "济南市", "0531", {"历下区", "槐荫区", "历城区"}},
        {"山东省", "青岛市", "0532", {"市南区", "黄岛区", "城阳区"}},
        {"湖北省", "武汉市", "027", {"江汉区", "洪山区", "武昌区"}},
        {"四川省", "成都市", "028", {"锦江区", "武侯区", "成华区", "双流区"}},
        {"河南省", "郑州市", "0371", {"金水区", "二七区", "中原区"}},
        {"福建省", "厦门市", "0592", {"思明区", "湖里区", "集美区"}},
        {"湖南省", "长沙市", "0731", {"岳麓区", "芙蓉区", "雨花区"}},
        {"陕西省", "西安市", "029", {"雁塔区", "碑林区", "未央区"}},
    };
    return list;
}

const QStringList &streets()
{
    // Sixteen street names; all but "工业大道" end in 路.
    static const QStringList list = {
        QStringLiteral("人民路"), QStringLiteral("解放路"), QStringLiteral("中山路"), QStringLiteral("建设路"),
        QStringLiteral("和平路"), QStringLiteral("文化路"), QStringLiteral("新华路"), QStringLiteral("长江路"),
        QStringLiteral("黄河路"), QStringLiteral("东风路"), QStringLiteral("光明路"), QStringLiteral("工业大道"),
        QStringLiteral("科技路"), QStringLiteral("青年路"), QStringLiteral("朝阳路"), QStringLiteral("滨河路")};
    return list;
}

const QStringList &companyWords()
{
    // Twenty words used as the distinctive part of a company name, next to twelve trade words and
    // five suffixes.
    static const QStringList list = {
        QStringLiteral("恒达"), QStringLiteral("鑫源"), QStringLiteral("华联"), QStringLiteral("宏发"),
        QStringLiteral("永盛"), QStringLiteral("万家"), QStringLiteral("金桥"), QStringLiteral("新世纪"),
        QStringLiteral("东方"), QStringLiteral("百佳"), QStringLiteral("诚信"), QStringLiteral("嘉禾"),
        QStringLiteral("兴旺"), QStringLiteral("广源"), QStringLiteral("瑞祥"), QStringLiteral("丰泰"),
        QStringLiteral("顺达"), QStringLiteral("海纳"), QStringLiteral("蓝天"), QStringLiteral("长青")};
    return list;
}

const QStringList &companyTrades()
{
    // Twelve trade words; "日用品" and "文化用品" are longer than the two-character rest.
    static const QStringList list = {
        QStringLiteral("商贸"), QStringLiteral("贸易"), QStringLiteral("食品"), QStringLiteral("日用品"),
        QStringLiteral("电器"), QStringLiteral("五金"), QStringLiteral("百货"), QStringLiteral("文化用品"),
        QStringLiteral("超市"), QStringLiteral("批发"), QStringLiteral("实业"), QStringLiteral("服饰")};
    return list;
}

const QStringList &companySuffixes()
{
    // Five suffixes, the shortest "商行" and "经营部", the longest "股份有限公司".
    static const QStringList list = {QStringLiteral("有限公司"), QStringLiteral("有限责任公司"),
                                     QStringLiteral("商行"), QStringLiteral("经营部"), QStringLiteral("股份有限公司")};
    return list;
}

const QStringList &surnames()
{
    // Twenty surnames, each a single character.
    static const QStringList list = {
        QStringLiteral("王"), QStringLiteral("李"), QStringLiteral("张"), QStringLiteral("刘"), QStringLiteral("陈"),
        QStringLiteral("杨"), QStringLiteral("黄"), QStringLiteral("赵"), QStringLiteral("吴"), QStringLiteral("周"),
        QStringLiteral("徐"), QStringLiteral("孙"), QStringLiteral("马"), QStringLiteral("朱"), QStringLiteral("胡"),
        QStringLiteral("郭"), QStringLiteral("何"), QStringLiteral("林"), QStringLiteral("罗"), QStringLiteral("高")};
    return list;
}

const QStringList &givenNameChars()
{
    // Thirty given-name characters, each a single character.
    static const QStringList list = {
        QStringLiteral("伟"), QStringLiteral("芳"), QStringLiteral("娜"), QStringLiteral("敏"), QStringLiteral("静"),
        QStringLiteral("丽"), QStringLiteral("强"), QStringLiteral("磊"), QStringLiteral("军"), QStringLiteral("洋"),
        QStringLiteral("勇"), QStringLiteral("艳"), QStringLiteral("杰"), QStringLiteral("娟"), QStringLiteral("涛"),
        QStringLiteral("明"), QStringLiteral("超"), QStringLiteral("秀"), QStringLiteral("霞"), QStringLiteral("平"),
        QStringLiteral("刚"), QStringLiteral("桂"), QStringLiteral("建"), QStringLiteral("华"), QStringLiteral("文"),
        QStringLiteral("海"), QStringLiteral("红"), QStringLiteral("玲"), QStringLiteral("峰"), QStringLiteral("宇")};
    return list;
}

const QStringList &mobilePrefixes()
{
    // Nine mobile prefixes, each three digits, kept as text.
    static const QStringList list = {QStringLiteral("138"), QStringLiteral("139"), QStringLiteral("136"),
                                     QStringLiteral("150"), QStringLiteral("158"), QStringLiteral("186"),
                                     QStringLiteral("187"), QStringLiteral("189"), QStringLiteral("177")};
    return list;
}

} // namespace DemoData
