/*
 * Keeps a copy of the panel's registers and block quality on the GUI side and forwards it, with
 * journal entries, to the attached publisher. Answer stores the block and hands the copy on
 * through HandState, which first refreshes the wall-clock offset; LineChanged forwards a line
 * event and re-hands the copy only once an answer has come.
 */
#include "publish_listener.h"

#include "publisher.h"

void PublishListener::SetPublisher(Publisher* publisher) {
    publisher_ = publisher;
    // A publisher attached after an answer gets the state at once; before any answer there is
    // nothing to hand.
    if (publisher_ != nullptr && answered_) {
        publisher_->State(snapshot_);
    }
}

void PublishListener::HandState(PanelTime time) {
    snapshot_.wallOffsetMs = clock_.WallMs(time) - SteadyMs(time);
    if (publisher_ != nullptr) {
        publisher_->State(snapshot_);
    }
}

void PublishListener::Answer(const BlockAnswer& answer) {
    // at() throws std::out_of_range for a block index outside the array, before anything is
    // changed.
    snapshot_.registers.at(answer.block) = answer.registers;
    snapshot_.quality.Answer(answer);
    answered_ = true;
    HandState(answer.time);
}

void PublishListener::LineChanged(LineChange change, PanelTime time, std::string_view detail) {
    snapshot_.quality.LineChanged(change, time, detail);
    if (publisher_ == nullptr) {
        return;
    }
    publisher_->Event(LineEvent(change, clock_.WallMs(time), detail));
    // The values turn stale when the line stops: the retained state says so at once.
    if (answered_) {
        HandState(time);
    }
}

void PublishListener::Event(PublishEvent event) {
    if (publisher_ != nullptr) {
        publisher_->Event(std::move(event));
    }
}
