#pragma once
// The End and Prologue rows of the outcome screens, through the story database when the scene has one.
class End;
class Prologue;

namespace vask::ui {

// Null (logged "id:{0} / Table.End is none !!") when the table lacks the id.
const ::End* FindEndRow(int id);
// Null (logged) when the table lacks the id.
const ::Prologue* FindPrologueRow(int id);

}  // namespace vask::ui
