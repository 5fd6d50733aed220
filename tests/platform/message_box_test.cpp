/*
 * Checks how message boxes and cursors behave with and without a front end. With none installed, a
 * box that has only an OK button is answered by itself and a question fails, both without output.
 * A ScriptedFrontEnd becomes the current one when constructed and gives way to the previous one
 * when destroyed; in between it answers boxes from a queue, records them in a transcript and
 * reports surprises through a callback. Front ends therefore have to be nested by scope, and the
 * tests rely on none being left installed.
 */
#include <windows.h>

#include <talwin/frontend.h>
#include <talwin/scripted_frontend.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using talwin::ScriptedFrontEnd;
using talwin::TranscriptEntry;

// A library never writes to its host's streams: the text of a box nobody sees reaches the caller
// through the installer error, which the library posts itself.
TEST(MessageBoxWithoutFrontEnd, NothingIsPrintedAndAQuestionFails) {
    // The whole test depends on this: a front end left over from elsewhere would answer the boxes
    // itself.
    ASSERT_EQ(talwin::CurrentFrontEnd(), nullptr);
    struct Case {
        UINT flags;
        int answer;  // 0: a question nobody could be asked
    };
    // The icon, modality and default button flags make no difference here; only the set of buttons
    // does. MB_OK leaves one possible answer, so it is given, while a default button on a real
    // question is not taken as consent.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OK | MB_DEFBUTTON3, IDOK},  // no third button: the first
        {MB_OK | MB_TASKMODAL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, 0},
        {MB_YESNO | MB_ICONQUESTION, 0},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, 0},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, 0},
        {MB_RETRYCANCEL, 0},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that ERROR_NOT_SUPPORTED below comes from this box and not
        // from the question before it.
        SetLastError(ERROR_SUCCESS);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "Data source x already exists.\nOverwrite?", "Setup", c.flags), c.answer)
            << std::hex << c.flags;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << std::hex << c.flags;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << std::hex << c.flags;
        if (c.answer == 0) {
            EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
        }
    }
    testing::internal::CaptureStderr();
    // Null text and caption are allowed and still give IDOK without output.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ScriptedFrontEnd, AnswersFromTheQueueAndKeepsATranscript) {
    ScriptedFrontEnd script;
    std::vector<std::string> reported;
    // The callback holds a reference to the vector, which is declared after the front end and so
    // destroyed first. That works because both answers are used and nothing is left to report at
    // the end.
    script.OnFailure([&](const std::string& what) { reported.push_back(what); });
    EXPECT_EQ(talwin::CurrentFrontEnd(), &script);
    HWND parent = script.ParentWindow();
    EXPECT_NE(parent, nullptr);

    // Answers are used in the order queued: IDNO goes to the question and IDOK to the error box.
    script.AnswerMessageBox(IDNO);
    script.AnswerMessageBox(IDOK);
    EXPECT_EQ(MessageBoxA(parent, "Remove it?", "Kestrine ODBC Engine DSN Setup", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Failed.", nullptr, MB_OK | MB_ICONERROR), IDOK);

    auto boxes = script.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, parent);
    EXPECT_EQ(boxes[0].text, "Remove it?");
    EXPECT_EQ(boxes[0].caption, "Kestrine ODBC Engine DSN Setup");
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].answer, IDNO);
    EXPECT_EQ(boxes[1].owner, nullptr);
    // The second box was given a null caption, for which Win32 shows "Error".
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

TEST(ScriptedFrontEnd, UnscriptedBoxIsAFailureAndStillReturns) {
    ScriptedFrontEnd script;
    std::vector<std::string> reported;
    script.OnFailure([&](const std::string& what) { reported.push_back(what); });
    // With no answer queued, the box falls back to its default button. MB_DEFBUTTON2 makes that
    // the second of Yes and No, so the result is IDNO.
    EXPECT_EQ(MessageBoxA(nullptr, "Unexpected", "Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Unexpected"), std::string::npos) << reported[0];
    // The same message reaches the callback and the stored list, so either one can be used to
    // check for failures.
    EXPECT_EQ(script.Failures(), reported);
    ASSERT_EQ(script.MessageBoxes().size(), 1u) << "recorded all the same";
    EXPECT_EQ(script.MessageBoxes()[0].answer, IDNO);
}

TEST(ScriptedFrontEnd, AnswerThatIsNoButtonOfTheBoxIsAFailure) {
    ScriptedFrontEnd script;
    std::vector<std::string> reported;
    script.OnFailure([&](const std::string& what) { reported.push_back(what); });
    script.AnswerMessageBox(IDYES);
    // IDYES is not a button of an MB_OK box, so the caller gets IDOK, an answer the box could
    // really give, and the mismatch is reported.
    EXPECT_EQ(MessageBoxA(nullptr, "Only OK here", "Caption", MB_OK), IDOK);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(script.PendingAnswers(), 0u) << "the wrong answer is used up";
}

TEST(ScriptedFrontEnd, UnusedAnswersAreReportedAndThePreviousFrontEndComesBack) {
    // Declared outside both scopes because the inner front end reports its unused answer when it
    // is destroyed, and the vector must still exist then.
    std::vector<std::string> reported;
    {
        ScriptedFrontEnd outer;
        {
            ScriptedFrontEnd inner;
            inner.OnFailure([&](const std::string& what) { reported.push_back(what); });
            inner.AnswerMessageBox(IDYES);
            EXPECT_EQ(talwin::CurrentFrontEnd(), &inner);
        }
        EXPECT_EQ(talwin::CurrentFrontEnd(), &outer);
    }
    // Both scopes have ended, so the state is back to no front end, as the test without one
    // requires.
    EXPECT_EQ(talwin::CurrentFrontEnd(), nullptr);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("unused"), std::string::npos) << reported[0];
}

TEST(Cursors, WaitAndArrowAreShownThroughTheFrontEnd) {
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(wait, arrow);
    // A second load gives the same handle, which lets the SetCursor results below be compared with
    // it.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_WAIT), wait);
    int instance = 0;
    EXPECT_EQ(LoadCursorA(reinterpret_cast<HINSTANCE>(&instance), IDC_WAIT), nullptr) << "no cursors of our own";

    ScriptedFrontEnd script;
    // SetCursor returns the cursor it replaces, so the first call yields the one to put back and
    // the next two confirm the chain.
    HCURSOR before = SetCursor(wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(SetCursor(before), arrow);
    const auto& transcript = script.Transcript();
    // At least two, because the entry made by putting the earlier cursor back is not pinned down
    // here. The ids that follow are those of IDC_WAIT and IDC_ARROW, in the order they were set.
    ASSERT_GE(transcript.size(), 2u);
    EXPECT_EQ(transcript[0].kind, TranscriptEntry::Kind::Cursor);
    EXPECT_EQ(transcript[0].cursorId, 32514);
    EXPECT_EQ(transcript[1].cursorId, 32512);
    EXPECT_TRUE(script.MessageBoxes().empty());
}

}  // namespace
