// "&Set" of a new curve on the Throttle Response page, under its progress
// dialog, against the simulated controller paced like a 9600 baud line, as
// a share of the line's own time: 256 verified writes, each a write packet
// and a read-back (three packets of 7.29 ms) and the 20 ms write delay,
// plus the table address and the sensor code. The dialog pumps the window
// at every 16th entry; that must cost no line time.
#include "bench/pacedline.h"
#include "link/link.h"
#include "pages/throttle.h"
#include "platform/tickcount.h"
#include "widgets/controlid.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PacedLine line(9600);
    CLink& link = line.link;
    CThrottle page(link, nullptr);
    page.show();
    page.OnSetActive(); // reads the Linear table

    // Line time: per entry a write (7 bytes), its read-back request and
    // reply (7 + 7), and the write delay; then the address (two reads) and
    // the sensor code write with its read-back.
    const double byteMs = 10.0 * 1000 / 9600;
    const double lineMs = 256 * (21 * byteMs + link.GetWriteDelay()) + 2 * 14 * byteMs +
                          (21 * byteMs + link.GetWriteDelay());
    const int runs = argc > 1 ? std::atoi(argv[1]) : 3;
    for (int run = 0; run < runs; ++run) {
        const int curve = run % 2 == 0 ? 1 : 0; // S-Curve, then Linear again
        FindControl<QRadioButton>(page, throttlepage::kCurveButtons[curve])->click();
        const uint64_t start = platform::TickCountMicros();
        FindControl<QPushButton>(page, throttlepage::kSet)->click();
        const double ms = (platform::TickCountMicros() - start) / 1000.0;
        std::printf("Set of a new curve at 9600 baud: %.0f ms, line time %.0f ms, ratio %.4f\n", ms,
                    lineMs, ms / lineMs);
    }
    return 0;
}
