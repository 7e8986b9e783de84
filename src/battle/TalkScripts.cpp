#include "battle/TalkScripts.h"

namespace mikiri {

namespace {

// Every line begins with the speaker, an ideographic space, a full-width colon and another
// ideographic space; a second line is indented with five ideographic spaces so it starts
// under the first line's words.

// The tutorial. The training monster has put the panel up with time stopped. Step 13
// lets its attack fly, step 14 waits on the step prompt, which lets time run again for the
// counter; step 20 lets the fight begin.
constexpr TalkStep kTutorial[] = {
    {0, "若者　：　今日の魔物は一段と強いな。このままだときつい。", 1, kTalkLineOnly},
    {1, "？？　：　困っておるな若者よ", 1, kTalkLineOnly},
    {2, "若者　：　ん？誰だ？", 1, kTalkLineOnly},
    {3, "？？　：　ばばーん！", 1, kTalkShowMaster | kTalkTrumpet},
    {4, "若者　：　なんか変なの出てきた・・・", 1, kTalkLineOnly},
    {5, "師匠　：　私のことは師匠と呼びたまえ", 1, kTalkLineOnly},
    {6, "若者　：　いきなり師匠面かよ", 1, kTalkLineOnly},
    {7, "師匠　：　戦闘で困っておるのだろう？わしが指南してやろう", 1, kTalkLineOnly},
    {8, "師匠　：　左上の緑のゲージがHPじゃ。これが0になると負けじゃ。", 1, kTalkLineOnly},
    {9, "師匠　：　その下のゲージがスタミナじゃ。これを使って攻撃や移動\n　　　　　を行うのじゃ。",
     1, kTalkLineOnly},
    {10, "師匠　：　右下のボタンは攻撃、スキルボタンじゃ。", 1, kTalkLineOnly},
    {11,
     "師匠　：　盾のボタンは押し続けることでガードが可能じゃが、その間は\n　　　　　スタミナが回復"
     "しないんじゃ",
     1, kTalkLineOnly},
    {12, "師匠　：　左下の左右のボタンで移動、上でジャンプじゃ。", 1, kTalkLineOnly},
    {13,
     "師匠　：　左右移動中に攻撃に当たると見切りになり、スタミナが\n　　　　　回復し、攻撃もするぞ"
     "。",
     1, kTalkTrainingAttack},
    {14, "師匠　：　攻撃が来たぞ。右ボタンを押して見切りするのじゃ！", 0, kTalkStepPrompt},
    {15, "師匠　：　ナイスじゃ", 1, kTalkLineOnly},
    {16, "師匠　：　いきなり成功させるとはなかなかセンスあるのお", 1, kTalkLineOnly},
    {17,
     "師匠　：　移動は３つのパネル上のみで、各パネルにバフをセットする\n　　　　　ことで戦闘を有利"
     "に進めることができるぞ。",
     1, kTalkLineOnly},
    {18, "若者　：　おー意外に師匠っぽいな", 1, kTalkLineOnly},
    {19, "師匠　：　いーから早く敵を倒すのじゃ", 1, kTalkLineOnly},
    {20, {}, 1, kTalkResume},
};

// After the Grassland boss (its opening line is put up by the clear). Its boss always
// teaches its skill, so the talk ends on the skill-learned panel.
constexpr TalkStep kGrasslandBoss[] = {
    {0, "師匠　：　ん？", 1, kTalkLineOnly},
    {1, "若者　：　ボスのスキル覚えたぜ！", 1, kTalkLineOnly},
    {2, "師匠　：　ほう。ラーニングか。", 1, kTalkLineOnly},
    {3, "若者　：　おう", 1, kTalkLineOnly},
    {4, "師匠　：　なるほどな", 1, kTalkLineOnly},
    {5, "若者　：　なにがなるほどなんだ？", 1, kTalkLineOnly},
    {6, "師匠　：　いや、別に。", 1, kTalkLineOnly},
    {7, "若者　：　？", 1, kTalkLineOnly},
    {8, "師匠　：　（こやつ思ったよりやるわい）", 1, kTalkLineOnly},
    {9,
     "師匠　：　ところでボス以外にも有用な技を放ってくる敵もおるが、\n　　　　　そいつらからはラー"
     "ニングせんのか？",
     1, kTalkLineOnly},
    {10, "若者　：　しねえよ", 1, kTalkLineOnly},
    {11, "師匠　：　なぜじゃ？", 1, kTalkLineOnly},
    {12,
     "若者　：　だってかっこよくないじゃん！かっこよさは正義！！\n　　　　　かっこよくて強い男にな"
     "るんだああぁぁぁ！！",
     1, kTalkLineOnly},
    {13, "師匠　：　・・・・・・・・・・・・", 1, kTalkLineOnly},
    {14, "師匠　：　(やっぱりたいしたことないかもしれん)", 1, kTalkLineOnly},
    {15, {}, 0, kTalkLearnedPanel},
};

// After the Volcano boss: the master dances, and the talk ends on the review request, which
// only its own buttons leave.
constexpr TalkStep kVolcanoBoss[] = {
    {0,
     "若者　：　伝説の剣豪は1000匹の魔物に襲われたとき、魔物の技を\n　　　　　その場で模倣しながら"
     "倒し続けたと聞く",
     1, kTalkLineOnly},
    {1,
     "若者　：　おそらく、伝説の剣豪はラーニングしながらどんどん強く\n　　　　　なっていったんだ",
     1, kTalkLineOnly},
    {2,
     "若者　：　だからおれも各地のダンジョンを巡ってボスからスキルを\n　　　　　ラーニングしようと"
     "思ってる",
     1, kTalkLineOnly},
    {3, "師匠　：　ほう", 1, kTalkLineOnly},
    {4, "師匠　：　ならばわしも秘技を授けてやろう", 1, kTalkLineOnly},
    {5, "若者　：　さすがお師匠様です！尊敬してます！！", 1, kTalkLineOnly},
    {6, "師匠　：　わしのとっておきのダンスを見よ！！", 1, kTalkHideMaster | kTalkDance},
    {7, "若者　：　・・・・・・・・・・・・", 1, kTalkLineOnly},
    {8, "若者　：　さっさと次に進もう", 1, kTalkLineOnly},
    {9, {}, 0, kTalkReview},
};

// After the Snowyfield boss.
constexpr TalkStep kSnowyfieldBoss[] = {
    {0, "若者　：　強くなりたい理由か・・・", 1, kTalkLineOnly},
    {1, "若者　：　そうだな・・・", 1, kTalkLineOnly},
    {2, "若者　：　有名になって、伝説の剣豪と手合わせ願いたい・・・\n　　　　　かな・・・・・・？",
     1, kTalkLineOnly},
    {3, "師匠　：　ふむ", 1, kTalkLineOnly},
    {4, "師匠　：　ならばお主もでかいことをしないとな", 1, kTalkLineOnly},
    {5,
     "師匠　：　伝説の剣豪が1000体を同時に相手にしたのならば、お主は\n　　　　　10000体の魔物を同時"
     "に相手にしてはどうじゃ？",
     1, kTalkLineOnly},
    {6, "若者　：　それいい！", 1, kTalkLineOnly},
    {7, "若者　：　さすが師匠！それでこそ修行に気合が入るってもんだ！！", 1, kTalkLineOnly},
    {8, "若者　：　待ってろよ！伝説の剣豪！！", 1, kTalkLineOnly},
    {9, "師匠　：　(冗談のつもりじゃったんじゃがの・・・)", 1, kTalkLineOnly},
    {10, {}, 1, kTalkClose},
};

// After the Desert boss: the master parries a blow, so the first press only plays the
// clash under the opening line.
constexpr TalkStep kDesertBoss[] = {
    {0, {}, 1, kTalkClash},
    {1, "若者　：　ありがとう助かった", 1, kTalkLineOnly},
    {2, "若者　：　それにしても師匠よ", 1, kTalkLineOnly},
    {3, "若者　：　なかなかの腕前を持っておるが、いったい何者なんだ？", 1, kTalkLineOnly},
    {4, "師匠　：　ん？わしか？", 1, kTalkLineOnly},
    {5, "師匠　：　わしはお主の師匠じゃけど？", 1, kTalkLineOnly},
    {6, "若者　：　知っとるわ！そういうことじゃねーよ！！", 1, kTalkLineOnly},
    {7, "師匠　：　わしの正体を知りたいとな", 1, kTalkLineOnly},
    {8, "若者　：　ああ", 1, kTalkLineOnly},
    {9, "師匠　：　それは・・・・・・", 1, kTalkLineOnly},
    {10, "師匠　：　教えてあげないよ！ジャン♪", 1, kTalkLineOnly},
    {11, "若者　：　なんだそれ。腹立つな！", 1, kTalkLineOnly},
    {12, "若者　：　もういいよ", 1, kTalkLineOnly},
    {13, "師匠　：　(*^^)v", 1, kTalkLineOnly},
    {14, "若者　：　やっぱり腹立つ", 1, kTalkLineOnly},
    {15, "師匠　：　(まだ・・・じゃな・・・・・)", 1, kTalkLineOnly},
    {16, {}, 1, kTalkClose},
};

// After the Castle boss: the tower comes into sight. The first step skips 1.
constexpr TalkStep kCastleBoss[] = {
    {0, "師匠　：　おーあれは無限の塔ではないか。", 2, kTalkLineOnly},
    {2, "若者　：　無限の塔？", 1, kTalkLineOnly},
    {3,
     "師匠　：　無限の塔には敵がうじゃうじゃおり、上に行くほど強い敵が\n　　　　　おると聞くがの。",
     1, kTalkLineOnly},
    {4,
     "師匠　：　挑戦者は上に行くほど鬼神のように攻撃をかわし続け、敵を\n　　　　　倒しとるらしいわ"
     "い。",
     1, kTalkLineOnly},
    {5, "若者　：　ぞくっ", 1, kTalkLineOnly},
    {6, "師匠　：　なんじゃ怖いのか？", 1, kTalkLineOnly},
    {7, "若者　：　武者震いに決まってんだろ", 1, kTalkLineOnly},
    {8, "師匠　：　戦闘狂かな？", 1, kTalkLineOnly},
    {9, "町から無限の塔に行けるようになりました", 1, kTalkLineOnly},
    {10, {}, 1, kTalkClose},
};

// After the Darkness boss: the ending. The clear has thinned the master and started the
// ending music.
constexpr TalkStep kEnding[] = {
    {0, "師匠　：　お主がここまで強くなっているとは思わなかったぞ", 1, kTalkLineOnly},
    {1, "若者　：　ふっ", 1, kTalkLineOnly},
    {2, "師匠　：　わしの役目はここまでのようじゃな", 1, kTalkLineOnly},
    {3, "若者　：　え？", 1, kTalkLineOnly},
    {4, "若者　：　心なしか薄くないか？", 1, kTalkLineOnly},
    {5, "師匠　：　お主はもう十分成長した。これからは一人でもやっていけるな", 1, kTalkLineOnly},
    {6, "若者　：　ちょっと待てよ！おい！！消えるな！！！", 1, kTalkVanish},
    {7, "若者　：　師匠おおおおおおおおぉぉぉぉぉぉ！！！！", 1, kTalkLineOnly},
    {8, "若者　：　って消えんのんかーい", 1, kTalkAppear},
    {9, "師匠　：　お主の攻撃なんかでやられるわけなかろう", 1, kTalkLineOnly},
    {10, "若者　：　心配して損した", 1, kTalkLineOnly},
    {11, "師匠　：　なんたってわしはあの伝説の剣豪じゃぞ", 1, kTalkLineOnly},
    {12, "若者　：　！！！", 1, kTalkLineOnly},
    {13, "師匠　：　とは言ってもわしはもう年なもんでのお", 1, kTalkLineOnly},
    {14, "師匠　：　ちょうどいい後継者ができたわい", 1, kTalkLineOnly},
    {15, "師匠　：　これからはお主がいろんな村を救って歩くんじゃぞ", 1, kTalkLineOnly},
    {16, "若者　：　承知しました。", 1, kTalkLineOnly},
    {17, "Thank You For Playing", 1, kTalkLineOnly},
    {18, "ゲームはどうでしたか？", 1, kTalkLineOnly},
    {19, "レビューしてくださると励みになります。", 1, kTalkLineOnly},
    {20, "よろしくお願いします。", 1, kTalkLineOnly},
    {21, {}, 1, kTalkCongratulations},
};

// Before the last boss, while stage 65 has never been cleared: the boss's appearance puts up
// the opening line with time stopped; the fight begins when the talk ends.
constexpr TalkStep kLastBoss[] = {
    {0, "師匠　：　お主がどれほど強くなったか見せてみろ", 1, kTalkLineOnly},
    {1, {}, 1, kTalkResume},
};

constexpr TalkScript kTalks[] = {
    {0, "TutoriaTalk", TalkCounter::Tutorial, kTutorial},
    {15, "BossSkillGetTalk", TalkCounter::TalkingCount, kGrasslandBoss},
    {25, "FireEndTalk", TalkCounter::TalkingCount, kVolcanoBoss},
    {35, "WaterEndTalk", TalkCounter::TalkingCount, kSnowyfieldBoss},
    {45, "DesertEndTalk", TalkCounter::TalkingCount, kDesertBoss},
    {55, "InfTowerApperTalk", TalkCounter::TalkingCount, kCastleBoss},
    {65, "CongratulationTalk", TalkCounter::TalkingCount, kEnding},
    {651, "LastBossBattleTalk", TalkCounter::TalkingCount, kLastBoss},
};

}  // namespace

std::span<const TalkScript> TalkScripts() {
  return kTalks;
}

const TalkScript* FindTalk(int32_t talkingStage) {
  for (const TalkScript& t : kTalks)
    if (t.talkingStage == talkingStage) return &t;
  return nullptr;
}

const TalkStep* FindStep(const TalkScript& talk, int32_t counter) {
  for (const TalkStep& s : talk.steps)
    if (s.step == counter) return &s;
  return nullptr;
}

}  // namespace mikiri
