// While every block is good the designed window is pixel for pixel the window as it was
// before values had a quality. The pictures under reference/ were grabbed from that
// window (offscreen, this build's fonts); M7_WRITE_REFERENCE=1 writes them afresh from
// the window under test, for a deliberate change of the design only.
#include <QDir>
#include <QImage>

#include "answer_fixture.h"

namespace {

QString ReferencePath(const char* name) {
    return QDir(QStringLiteral(M7_REFERENCE_DIR)).filePath(QString::fromLatin1(name));
}

// How many pixels differ, and where the first one is, for the failure message.
struct Difference {
    int pixels = 0;
    QPoint first{-1, -1};
};

Difference Compare(const QImage& a, const QImage& b) {
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (d.pixels++ == 0) {
                    d.first = {x, y};
                }
            }
        }
    }
    return d;
}

} // namespace

class HealthyLookTest : public AnswerTest {
protected:
    void ExpectAsDesigned(const char* reference) {
        const QImage shown = Grab();
        if (qEnvironmentVariableIsSet("M7_WRITE_REFERENCE")) {
            ASSERT_TRUE(shown.save(ReferencePath(reference)));
            GTEST_SKIP() << "wrote " << ReferencePath(reference).toStdString();
        }
        QImage designed(ReferencePath(reference));
        ASSERT_FALSE(designed.isNull()) << ReferencePath(reference).toStdString();
        designed = designed.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), designed.size());
        const Difference d = Compare(shown, designed);
        const QWidget* at = form->childAt(d.first);
        EXPECT_EQ(d.pixels, 0) << "first at " << d.first.x() << "," << d.first.y() << " in "
                               << (at ? at->objectName().toStdString() : "the window");
    }
};

TEST_F(HealthyLookTest, StartWithNoAnswerIsAsDesigned) {
    form->Timer2Timer();
    ExpectAsDesigned("start.png");
}

TEST_F(HealthyLookTest, EveryBlockGoodIsAsDesigned) {
    AnswerAll();
    form->Timer2Timer();
    ExpectAsDesigned("healthy.png");
}

TEST_F(HealthyLookTest, BackFromStaleIsAsDesigned) {
    for (std::uint8_t block = 0; block < kBlockCount; ++block) {
        AnswerAt(block, Ago(7000));
    }
    form->Timer2Timer();
    ASSERT_TRUE(form->iAnalogDisplay4->stale());
    AnswerAll();
    form->Timer2Timer();
    ExpectAsDesigned("healthy.png");
}
