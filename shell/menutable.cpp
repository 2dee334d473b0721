/*
 * Holds the fixed tables that drive the main window's menus and toolbar, and the lookup that turns
 * a key into its table row. Three small builders fill rows for commands, separators and hidden
 * entries, and each list is built once, on first use, and then handed out by const reference.
 * FrmMain walks the main list to create its actions, stores each command's key in the action, and
 * comes back through the lookup when the action is triggered or its enabled state is refreshed.
 * The row found supplies the key and title for the rights check and the form to open. Toolbar
 * buttons reuse the same keys, so a button and its menu item run the same command.
 */
#include "menutable.h"

namespace {

// A menu item and what its screen lists or edits (docs/screens.md).
MenuItemDef item(const char* menu, const char* array, int index, const char* caption, const char* key,
                 const char* title, const char* form, const char* about)
{
    // The text arrives as narrow literals holding Korean, so each field is decoded with fromUtf8;
    // the source has to stay UTF-8 encoded or captions, and the comparisons made on them, would
    // break.
    MenuItemDef d;
    d.menu = QString::fromUtf8(menu);
    d.array = QString::fromUtf8(array);
    // The index does not place the item: position comes from the order of the rows in build().
    // Joined to the array name it forms the action's object name, so "mnu1_1" with 5 becomes
    // "mnu1_1_5", and the pair should stay unique.
    d.index = index;
    d.caption = QString::fromUtf8(caption);
    // The key identifies the command everywhere: it is the action's data, the lookup key and what
    // the rights check receives. Changing it also means changing any toolbar button that refers to
    // it.
    d.key = QString::fromUtf8(key);
    d.title = QString::fromUtf8(title);
    // A null form means the form is registered under the key itself, as with "FBInsa_admin". A row
    // names a form when the two differ: "FR51025" is the key checked for rights, while "FR51027"
    // is the form that is opened and whose registration enables the item.
    d.form = form ? QString::fromUtf8(form) : d.key;
    d.about = QString::fromUtf8(about);
    return d;
}

// Caption and key stay empty, so the lookup passes a separator over. The menu name is still
// needed, because buildMenus compares it with the previous row's before it adds the separator; a
// different name there would start a new top-level menu.
MenuItemDef sep(const char* menu, const char* array, int index)
{
    MenuItemDef d;
    d.menu = QString::fromUtf8(menu);
    d.array = QString::fromUtf8(array);
    d.index = index;
    return d;
}

// Makes a row that keeps its place and object name, such as "mnu2_1_10", but cannot be run. With
// no key the lookup skips it, and buildMenus makes its action invisible and moves on before
// storing data or connecting a handler.
MenuItemDef hidden(const char* menu, const char* array, int index, const char* caption)
{
    MenuItemDef d;
    d.menu = QString::fromUtf8(menu);
    d.array = QString::fromUtf8(array);
    d.index = index;
    d.caption = QString::fromUtf8(caption);
    d.hidden = true;
    return d;
}

QList<MenuItemDef> build()
{
    // Row order is menu order. buildMenus opens a new top-level menu whenever the menu name
    // differs from the row before, so all rows of one menu must stand together; a stray row
    // further down would create a second menu of the same name. Several arrays may share a menu:
    // "mnu2_1" and "mnu2_2" both go under 인사관리, whose object name "mnu2" is the first four
    // characters of its first row's array.
    return {
        item("기초관리", "mnu1_1", 5, "근무지코드 관리", "FBOffice_admin", "[토반]근무지코드 관리", nullptr,
             "edits the workplaces: code, name, remark, hidden"),
        item("기초관리", "mnu1_1", 10, "기초코드 관리", "FBCode_admin", "[토반]기초코드 관리", nullptr,
             "edits the base codes of the group chosen"),

        item("인사관리", "mnu2_1", 5, "인사정보 등록", "FBInsa_admin", "[토반]인사정보 등록", nullptr,
             "lists and edits the employees, with their family, schooling, career, licence and history rows"),
        hidden("인사관리", "mnu2_1", 10, "가족사항 등록"),
        hidden("인사관리", "mnu2_1", 15, "학력사항 등록"),
        hidden("인사관리", "mnu2_1", 20, "경력사항 등록"),
        hidden("인사관리", "mnu2_1", 25, "자격면허 등록"),
        hidden("인사관리", "mnu2_1", 30, "개인이력 등록"),
        sep("인사관리", "mnu2_1", 35),
        item("인사관리", "mnu2_2", 5, "자격면허 현황", "FR22005", "[토반]자격면허현황", nullptr,
             "lists the employees' licences, of one licence or all, by workplace and employee"),
        item("인사관리", "mnu2_2", 10, "개인이력 현황", "FR22010", "[토반]개인이력현황", nullptr,
             "lists the employees' personal history rows (개인이력), by kind"),
        item("인사관리", "mnu2_2", 15, "사원입사 현황", "FR22015", "[토반]사원입사현황", nullptr,
             "lists the employees hired in a period, by entry date"),
        hidden("인사관리", "mnu2_2", 20, "사원현황(코드별)"),
        hidden("인사관리", "mnu2_2", 25, "사원현황(근무지)"),
        item("인사관리", "mnu2_2", 30, "사원현황(1)", "FR22030", "[토반]사원현황(1)", nullptr,
             "lists the employees by work status with address, licence, entry date and schooling"),
        hidden("인사관리", "mnu2_2", 35, "사원현황(근무지2)"),
        hidden("인사관리", "mnu2_2", 40, "사원현황(근무지3)"),
        item("인사관리", "mnu2_2", 45, "사원현황(2)", "FR22045", "[토반]사원현황(2)", nullptr,
             "lists the employees by work status with their remarks (특이사항)"),

        item("차량관리", "mnu3_1", 5, "차량정보 등록", "FBCar_admin", "[토반]차량정보등록", nullptr,
             "lists and edits the vehicles"),
        sep("차량관리", "mnu3_1", 10),
        item("차량관리", "mnu3_1", 15, "차량등록 현황", "FR31015", "[토반]차량등록현황", nullptr,
             "lists the vehicles with chassis number, model, engine type, first registration and end of service life"),
        item("차량관리", "mnu3_1", 20, "최초등록일 현황", "FR31020", "[토반]최초등록일현황", nullptr,
             "lists the vehicles by first registration date in a period"),
        item("차량관리", "mnu3_1", 23, "차령만료일 현황", "FR31023", "[토반]차령만료일현황", nullptr,
             "lists the vehicles whose service life ends in a period"),
        item("차량관리", "mnu3_1", 25, "계속검사 만기현황", "FR31025", "[토반]계속검사만기현황", nullptr,
             "lists the vehicles whose periodic inspection falls due in a period"),
        item("차량관리", "mnu3_1", 30, "정기점검 만기현황", "FR31030", "[토반]정기점검만기현황", nullptr,
             "lists the vehicles whose regular check falls due in a period"),
        item("차량관리", "mnu3_1", 32, "정밀검사 만기현황", "FR31032", "[토반]정밀검사만기현황", nullptr,
             "lists the vehicles whose detailed inspection falls due in a period"),
        item("차량관리", "mnu3_1", 35, "차량공제계약 만기현황", "FR31035", "[토반]차량공제계약 만기현황", nullptr,
             "lists the vehicles whose mutual-aid contract (one of three kinds) ends in a period, with amounts and totals"),
        sep("차량관리", "mnu3_1", 50),
        item("차량관리", "mnu3_2", 5, "차량정비 등록", "FSRepair_save", "[토반]차량정비등록", nullptr,
             "edits the repair lines in place: date, vehicle, details, quantity and amount"),
        sep("차량관리", "mnu3_2", 10),
        item("차량관리", "mnu3_2", 15, "차량별 정비내역", "FR32015", "[토반]차량별정비내역", nullptr,
             "lists the repair lines by vehicle, with subtotals"),
        item("차량관리", "mnu3_2", 20, "업체별 거래내역", "FR32020", "[토반]업체별거래내역", nullptr,
             "lists the repair lines by repairer, with subtotals"),
        item("차량관리", "mnu3_2", 25, "일자별 정비내역", "FR32025", "[토반]일자별정비내역", nullptr,
             "lists the repair lines by date, with subtotals"),
        sep("차량관리", "mnu3_3", 5),
        item("차량관리", "mnu3_3", 10, "창고별 매입현황(로벤장부 연동)", "FR33010", "[토반]창고별매입현황", nullptr,
             "lists the purchase lines of a period per storehouse, from the accounting tables"),

        item("사고관리", "mnu4_1", 5, "사고정보 등록", "FBSaGo_admin", "[토반]사고정보등록", nullptr,
             "lists and edits the accidents with their persons and payments"),
        sep("사고관리", "mnu4_1", 10),
        item("사고관리", "mnu4_1", 15, "사고정보 현황(일자별)", "FR41015", "[토반]사고정보현황(일자별)", nullptr,
             "lists the accidents of a period by date"),
        item("사고관리", "mnu4_1", 20, "사고정보 현황(사원별)", "FR41020", "[토반]사고정보현황(사원별)", nullptr,
             "lists the accidents of a period by employee"),
        item("사고관리", "mnu4_1", 25, "사고정보 현황(근무지별)", "FR41025", "[토반]사고정보현황(근무지)", nullptr,
             "lists the accidents of a period by workplace"),
        item("사고관리", "mnu4_1", 30, "지출내역 현황", "FR41033", "[토반]지출내역현황", nullptr,
             "lists the accident payments closed in a period, with totals"),
        item("사고관리", "mnu4_1", 35, "가(피)해자 정보현황", "FR41035", "[토반]가(피)해자 정보현황", nullptr,
             "lists the persons of the accidents of a period (offenders and victims)"),

        item("근태관리", "mnu5_1", 5, "코스등록", "FBCos_save", "[토반]코스등록", nullptr,
             "edits the courses and their stations, per revision date"),
        item("근태관리", "mnu5_1", 10, "배차 및 출근 등록", "FSAttend_save", "[토반]배차및출근등록", nullptr,
             "edits the dispatch and attendance rows: course, vehicle, drivers and work form"),
        sep("근태관리", "mnu5_1", 15),
        item("근태관리", "mnu5_1", 20, "근태조회(코스별)", "FR51020", "[토반]근태조회(코스별)", nullptr,
             "lists the dispatch rows of a period by course, with the stations' times"),
        item("근태관리", "mnu5_1", 25, "근태조회(기사별)", "FR51025", "[토반]근태조회(기사별)", "FR51027",
             "lists the days worked in a period per driver, with the dates"),
        item("근태관리", "mnu5_1", 30, "근태조회(차량별)", "FR51030", "[토반]근태조회(차량별)", "FR51032",
             "lists the days worked in a period per vehicle and driver slot"),
        sep("근태관리", "mnu5_1", 35),
        item("근태관리", "mnu5_1", 40, "출근부", "FR51040", "[토반]출근부", nullptr,
             "lists a month's attendance, a column per driver and a row per day, with the sums"),

        item("유류관리", "mnu6_1", 5, "유류출고정보 등록", "FSCarOil_save", "[토반]유류출고정보등록", nullptr,
             "edits a day's fuel issue lines of one product and tank in place"),
        sep("유류관리", "mnu6_1", 10),
        item("유류관리", "mnu6_1", 15, "차량별 주유집계", "FR61015", "[토반]차량별주유집계", nullptr,
             "lists a month's fuel per vehicle and tank, with totals, amounts and ranks"),
        item("유류관리", "mnu6_1", 20, "차량별 주유명세서", "FR61020", "[토반]차량별주유명세서", nullptr,
             "lists the fuel of a period per day and vehicle"),
        sep("유류관리", "mnu6_1", 25),
        item("유류관리", "mnu6_1", 30, "코스별 유류사용현황", "FR61030", "[토반]코스별유류사용현황", nullptr,
             "lists the fuel issue lines of a period under the course of their vehicle"),
        item("유류관리", "mnu6_1", 35, "코스별 유류사용 집계", "FR61035", "[토반]코스별유류사용집계", nullptr,
             "lists the fuel issued in a period, one row per course"),

        item("종합보고서", "mnu7_1", 5, "차량,운전자 종합현황", "FR71005", "[토반]차량,운전자종합현황", nullptr,
             "counts the vehicles by model and year, and the drivers by age, schooling and years of service"),
        sep("종합보고서", "mnu7_2", 5),
        item("종합보고서", "mnu7_2", 10, "총 교통사고 현황", "FR72010", "[토반]총교통사고현황", nullptr,
             "counts a year's accidents by month: kinds, injuries and damage"),
        item("종합보고서", "mnu7_2", 15, "전년도 교통사고 현황", "FR72015", "[토반]전년도교통사고현황", nullptr,
             "counts a year's injured persons by accident date"),
        item("종합보고서", "mnu7_2", 20, "교통사고차량 제작사별 연식별 현황", "FR72020", "[토반]교통사고차량 제작사별 연식별현황", nullptr,
             "counts a year's accident vehicles by maker and model year"),
        item("종합보고서", "mnu7_2", 25, "운전자 사고원인별 교통사고 건수", "FR72025", "[토반]운전자 사고원인별 교통사고건수", nullptr,
             "counts a year's accidents by cause"),
        item("종합보고서", "mnu7_2", 30, "인명사상 교통사고 분석1", "FR72030", "[토반]인명사상 교통사고분석1", nullptr,
             "counts a year's accidents by vehicle class, type, month, weekday, hour, place, road and weather"),
        item("종합보고서", "mnu7_2", 35, "인명사상 교통사고 분석2", "FR72035", "[토반]인명사상 교통사고분석2", nullptr,
             "counts a year's accidents by driver age, schooling and years of service; the injured by sex and age"),
    };
}

}  // namespace

const QList<MenuItemDef>& MainMenuItems()
{
    // The list is a const static, so its rows stay at the same address for the rest of the run.
    // Pointers from FindMenuItemByKey rely on this: RunMenuItem still uses its row after the
    // rights check returns.
    static const QList<MenuItemDef> items = build();
    return items;
}

const QList<MenuItemDef>& ToolMenuItems()
{
    // These rows do not create menu items; buildMenus adds the tools menu by hand. They give
    // PassToolRight the key and title for the rights check, and since it returns false for a key
    // it cannot find, removing a row would stop its command from running.
    static const QList<MenuItemDef> items = {
        item("보조관리", "mnuBackup", 0, "자료백업", "mnuBackup", "[토반]자료백업", nullptr,
             "copies the database with its key file into a folder the user chooses"),
        item("보조관리", "mnuNetWorkSetup", 0, "네트워크 설정", "FrmTool_NTSetup", "[토반]네트워크 설정", nullptr,
             "sets whether this PC holds the database or takes it from the server's share"),
    };
    return items;
}

// Finds the row of a key without regard to case, searching the main list before the tools list, so
// the first match would win if a key were repeated.
const MenuItemDef* FindMenuItemByKey(const QString& sKey)
{
    // The loop goes over pointers to the two static lists, so no list is copied and the address
    // returned stays valid. Empty keys are skipped because separators and hidden rows have none;
    // otherwise an empty sKey would match the first of them.
    for (const QList<MenuItemDef>* list : {&MainMenuItems(), &ToolMenuItems()})
        for (const MenuItemDef& d : *list)
            if (!d.key.isEmpty() && d.key.compare(sKey, Qt::CaseInsensitive) == 0) return &d;
    // Callers treat a null result as "not available": the action is disabled, the command does
    // nothing, or the right is refused.
    return nullptr;
}

// Each entry pairs a button's text, which also serves as its own key, with the menu key it runs.
const QList<ToolbarButtonDef>& MainToolbarButtons()
{
    // buildToolbar takes its icons by position from an array of eight, so a button added, removed
    // or moved here needs the same change there. A menu key must be one that FindMenuItemByKey
    // knows, or the button is disabled. With an empty menu key, RunToolbarButton recognises 자료백업
    // by its text and starts the backup, and treats any other such button as a request to close
    // the window; 종료 relies on that.
    static const QList<ToolbarButtonDef> buttons = {
        {QStringLiteral("인사등록"), QStringLiteral("FBInsa_admin")},
        {QStringLiteral("사고등록"), QStringLiteral("FBSaGo_admin")},
        {QStringLiteral("출근등록"), QStringLiteral("FSAttend_save")},
        {QStringLiteral("차량등록"), QStringLiteral("FBCar_admin")},
        {QStringLiteral("정비등록"), QStringLiteral("FSRepair_save")},
        {QStringLiteral("유류출고"), QStringLiteral("FSCarOil_save")},
        {QStringLiteral("자료백업"), QString()},
        {QStringLiteral("종료"), QString()},
    };
    return buttons;
}
