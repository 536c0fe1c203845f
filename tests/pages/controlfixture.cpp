#include "tests/pages/controlfixture.h"

#include "model/eepromcells.h"

#include <QApplication>
#include <QTest>

namespace {

constexpr uint8_t kReadEeprom = 2;
constexpr uint8_t kWriteEeprom = 3;

template <class T> T& Find(const QWidget& page, int id)
{
    T* control = FindControl<T>(page, id);
    if (control == nullptr)
        throw std::runtime_error("no control " + std::to_string(id));
    return *control;
}

} // namespace

void ControlPageTest::SetUp()
{
    std::string error;
    ASSERT_TRUE(sim.Start(&error)) << error;
    sim.SetLiveValuesMoving(false);
    link.Port().SetPortName(sim.SlavePath());
    ASSERT_TRUE(link.Port().Open());
    ASSERT_TRUE(link.StartReader());
    link.SetRetryDelay(kRetryDelayMs);
    link.SetWriteDelay(0);
    page = std::make_unique<CControl>(link);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
}

void ControlPageTest::TearDown()
{
    page.reset();
    log.SetHook({});
}

void ControlPageTest::SetStored16(uint8_t lowCell, uint16_t value)
{
    sim.SetEeprom(lowCell, static_cast<uint8_t>(value & 0xFF));
    sim.SetEeprom(static_cast<uint8_t>(lowCell + 1), static_cast<uint8_t>(value >> 8));
}

void ControlPageTest::SetFaults(const std::function<void(sim::SimFaults&)>& change)
{
    sim::SimFaults faults = sim.GetFaults();
    change(faults);
    sim.SetFaults(faults);
}

void ControlPageTest::FailFast()
{
    link.SetRetryDelay(kFailingRetryDelayMs);
    SetFaults([](sim::SimFaults& f) { f.silent = true; });
}

void ControlPageTest::SilenceBefore(const std::string& requestBytes)
{
    FastFrom(requestBytes, [this] { SetFaults([](sim::SimFaults& f) { f.silent = true; }); });
}

void ControlPageTest::FastFrom(const std::string& requestBytes, std::function<void()> then)
{
    const std::string line = "Sending: " + requestBytes;
    // The link logs a request on the thread that sends it, before it goes
    // out, and reads the retry delay at each wait: what is done here holds
    // from exactly that request on, and the requests before it keep the
    // time they may need on a busy machine.
    log.SetHook([this, line, then](const std::string& text) {
        if (text.rfind(line, 0) != 0)
            return;
        link.SetRetryDelay(kFailingRetryDelayMs);
        if (then)
            then();
    });
}

void ControlPageTest::Answer()
{
    log.SetHook({});
    link.SetRetryDelay(kRetryDelayMs);
    sim.SetFaults({});
    // The line keeps its order: once the controller has answered this, it
    // has seen every request that went out before, even those the link had
    // stopped waiting for.
    uint8_t ignored = 0;
    link.GetEeprom(eeprom::kModelCode, ignored);
}

std::vector<uint8_t> ControlPageTest::ReadCells() const
{
    std::vector<uint8_t> cells;
    for (const sim::TraceEntry& e : sim.Trace())
        if (e.kind == sim::TraceEntry::Kind::Request && e.bytes[1] == kReadEeprom)
            cells.push_back(e.bytes[2]);
    return cells;
}

std::vector<ControlPageTest::Cell> ControlPageTest::Writes() const
{
    std::vector<Cell> cells;
    for (const sim::TraceEntry& e : sim.Trace())
        if (e.kind == sim::TraceEntry::Kind::Request && e.bytes[1] == kWriteEeprom)
            cells.emplace_back(e.bytes[2], e.bytes[4]);
    return cells;
}

CTrackBar& ControlPageTest::Slider(int id) const
{
    return Find<CTrackBar>(*page, id);
}

QString ControlPageTest::Text(int id) const
{
    return Find<QLabel>(*page, id).text();
}

QCheckBox& ControlPageTest::Check(int id) const
{
    return Find<QCheckBox>(*page, id);
}

QPushButton& ControlPageTest::Button(int id) const
{
    return Find<QPushButton>(*page, id);
}

void ControlPageTest::Press(int buttonId)
{
    QTest::mouseClick(&Button(buttonId), Qt::LeftButton);
}

void ControlPageTest::Key(int sliderId, Qt::Key key)
{
    QTest::keyClick(&Slider(sliderId), key);
}
