// Tells a story page by page: the opening (why the ball sets out) or the ending (how it comes
// home). The first part's pages are shown over the scene's picture under a dimming layer; then
// the cover closes and the second part's pages are shown over it. A tap anywhere turns a page
// once its next-page marker shows. After the last page the story counts as watched, the save is
// made durable, and a second later the game goes on: to stage select after the opening, to the
// title after the ending.
#pragma once

#include <string>
#include <vector>

#include "engine/content/text_table.h"
#include "engine/scene/component.h"
#include "engine/time/sequence.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

class FadePanel;

class ScenarioTeller : public eng::Component {
  public:
    bool isEnding = false;                  // this scene tells the ending
    std::vector<eng::LocalText> strList_1;  // the first part's pages
    std::vector<eng::LocalText> strList_2;  // the second part's pages, shown over the cover
    float textIntervalTime_1 = 0;           // see the page timing in TurnPage
    float textIntervalTime_2 = 0;
    eng::Ref<eng::Text> text_1, text_2;
    eng::ObjectRef nextPage_1, nextPage_2;  // the next-page markers
    eng::Ref<FadePanel> fadePanel;
    eng::Ref<eng::CanvasGroup> blackImage;  // dims the picture behind the first part

    bool playable = false;  // a tap will turn the page
    int currentPage_1 = 0;
    int currentPage_2 = 0;

    void start() override;
    void update() override;

  private:
    // One part of the story: its pages, where they show, and which page is up.
    struct Part {
        const std::vector<eng::LocalText>& pages;
        eng::Ref<eng::Text>& text;
        eng::ObjectRef& marker;
        int& current;
    };
    Part first() { return {strList_1, text_1, nextPage_1, currentPage_1}; }
    Part second() { return {strList_2, text_2, nextPage_2, currentPage_2}; }

    eng::Sequence EntrySequence();
    eng::Sequence SecondPartSequence();
    // Shows the part's first page; taps are taken `interval` seconds later.
    eng::Sequence ShowFirstPage(Part part, float interval);
    void TurnPage(Part part, bool lastPart);
    void FinishStory();
    static eng::LocalText page(const std::vector<eng::LocalText>& pages, int index);
};
