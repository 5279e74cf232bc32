/*
 * Plain settings that the layout reads while it sizes the canvas, places nodes and routes links.
 * Unit sizes are the default size of a node and the margins are the gaps between nodes, so two
 * neighbouring columns lie 300 + 250 = 550 apart at the defaults. Changing a value moves nothing
 * by itself; the layout has to be run again.
 */
#pragma once
// The settings of the graph view: unit and gap sizes, the stacking inside a group, the orientation, the
// ports and the shape of the links.
namespace Timeline3 {

// Serves two purposes: as a stacking, PlaceNodes handles Top, Center and Bottom; as a node's own
// alignment, the node file gives Left, Center or Right.
enum class Align { Left = 0, Center = 1, Right = 2, Top = 3, Bottom = 4 };
enum class LinkLineType { Straight = 0, Bent = 1 };
enum class EndPointPosType { Out = 0, Center = 1 };

class Configuration {
 public:
  float UnitWidth = 300;
  float UnitHeight = 300;
  float UnitMarginWidth = 250;
  float UnitMarginHeight = 300;
  Align ViewAlign = Align::Top;
  bool IsHorizon = true;
  bool IsParentMuliPort = true;
  bool IsChildMuliPort = true;
  // The type is written with its namespace because the member has the same name as the enum and
  // hides it inside the class.
  Timeline3::LinkLineType LinkLineType = Timeline3::LinkLineType::Bent;
  float OffsetPointPos = 0;
  Timeline3::EndPointPosType EndPointPosType = Timeline3::EndPointPosType::Out;
  float CanvasMarginWidth = 0;
  float CanvasMarginHeight = 0;
  bool EnableNodeAlign = false;

  Configuration() = default;
  Configuration(float unitWidth, float unitHeight, float unitMarginWidth, float unitMarginHeight, Align viewAlign,
                bool isHorizon, bool isParentMuliPort, bool isChildMuliPort, Timeline3::LinkLineType linkLineType,
                float offsetPointPos, Timeline3::EndPointPosType endPointPosType, float canvasMarginWidth,
                float canvasMarginHeight, bool enableNodeAlign) {
    *this = Configuration();
    Init(unitWidth, unitHeight, unitMarginWidth, unitMarginHeight, viewAlign, isHorizon, isParentMuliPort,
         isChildMuliPort, linkLineType, offsetPointPos, endPointPosType, canvasMarginWidth, canvasMarginHeight,
         enableNodeAlign);
  }

  void Init(float unitWidth, float unitHeight, float unitMarginWidth, float unitMarginHeight, Align viewAlign,
            bool isHorizon, bool isParentMuliPort, bool isChildMuliPort, Timeline3::LinkLineType linkLineType,
            float offsetPointPos, Timeline3::EndPointPosType endPointPosType, float canvasMarginWidth,
            float canvasMarginHeight, bool enableNodeAlign) {
    // Overwrites every setting, so nothing from an earlier configuration survives.
    UnitWidth = unitWidth;
    UnitHeight = unitHeight;
    UnitMarginWidth = unitMarginWidth;
    UnitMarginHeight = unitMarginHeight;
    ViewAlign = viewAlign;
    IsHorizon = isHorizon;
    IsParentMuliPort = isParentMuliPort;
    IsChildMuliPort = isChildMuliPort;
    LinkLineType = linkLineType;
    OffsetPointPos = offsetPointPos;
    EndPointPosType = endPointPosType;
    CanvasMarginWidth = canvasMarginWidth;
    CanvasMarginHeight = canvasMarginHeight;
    EnableNodeAlign = enableNodeAlign;
  }
};

}  // namespace Timeline3
