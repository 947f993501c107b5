// The verse: five quatrains of anapaestic pentameter, rhymed across, about an
// autumn night by the river and the wait for morning; then the farewell.
#include "visuals/poem.h"

#include <cassert>

#include "visuals/code_page_1251.h"

namespace visuals {

namespace {

// Every line must fit one slide row at 58 px in the companion face, tilted
// 6 degrees: the slide tests measure the rasterised lines, so a longer line
// shows up there rather than clipped on screen.
constexpr auto poem = toCodePage1251Lines<poemLineCount>(
    u8"Над рекою туман, и листва догорает в саду,\n"
    u8"И неслышно ложится закат на пустые дороги.\n"
    u8"Я сижу у окна и, наверное, утра я жду —\n"
    u8"Может, первого снега, а может, шагов на пороге.\n"

    u8"Облетает листва, и последние краски неярки,\n"
    u8"Всё темнее вода, всё короче и тише закат,\n"
    u8"Словно кто-то с земли собирает цветные подарки\n"
    u8"И уносит их в ночь, и не хочет вернуться назад.\n"

    u8"Догорают в домах за рекою ночные огни,\n"
    u8"И плывёт над водой одинокая белая птица.\n"
    u8"Я считаю без слов уходящие тихие дни\n"
    u8"И всё жду, когда утро в окошко моё постучится.\n"

    u8"Холодеет трава, и застыли в саду тополя,\n"
    u8"И плывут в темноте над холмами на юг облака,\n"
    u8"Засыпает под первым морозом родная земля,\n"
    u8"И блестит сквозь туман, словно тонкая нитка, река.\n"

    u8"Но пройдёт эта ночь, и за краем холодной земли\n"
    u8"Загорится заря над туманной уснувшей рекою,\n"
    u8"И вернутся ко мне, словно птицы, из синей дали\n"
    u8"Все, кого я так ждал этой долгой осенней порою.");

constexpr auto closing = toCodePage1251Lines<closingLineCount>(
    u8"Спасибо, что были с нами.\n"
    u8"Осень уходит, но утро наступит. До новых встреч!");

static_assert(poem.lineCount == poemLineCount);
static_assert(closing.lineCount == closingLineCount);

}  // namespace

const char* poemLine(std::size_t index) {
    assert(index < poemLineCount);
    return poem.line(index);
}

const char* closingLine(std::size_t index) {
    assert(index < closingLineCount);
    return closing.line(index);
}

}  // namespace visuals
