#pragma once

#include "classifieds/PublishFormViewController.h"

class SegListView;

// The job-offer form "发布招聘信息": a two-segment bar (a choice is only logged) over the picture
// "beijing.jpg", behind a clear form of text rows.
class PublishPositionViewController : public PublishFormViewController {
public:
    PublishPositionViewController();
    std::shared_ptr<SegListView> segView() const { return segView_; }
    // Builds the segment bar.
    void seg();

protected:
    void addBeforeTable() override;

private:
    std::shared_ptr<SegListView> segView_;
};

// The resume form "创建简历": rows with the sex choice (男/女) and a photo strip whose add tile
// does nothing.
class CreateResumeViewController : public PublishFormViewController {
public:
    CreateResumeViewController();
};

// The resume centre "简历中心": the resume's rows with captions and hints only. It keeps nothing
// that is typed or chosen; its edit button opens the resume form, its save button does nothing.
class ResumeViewController : public PublishFormViewController {
public:
    ResumeViewController();
    void viewDidLoad() override;
    void addTheRightBtn();
    void publishYourResume();
};
