"""String files and tables. Every text here is what a player reads."""

# key -> (English, Traditional Chinese). The printf conversions of each text are
# fixed by the code that formats it; check.py holds the list and verifies both files.
STRINGS = [
    ("linkMsg", "%d blocks  +%d", "%d 個方塊  +%d"),
    ("GoodJob", "Good Job!", "做得好！"),
    ("Great", "Great!", "太棒了！"),
    ("cool", "Cool!", "好酷！"),
    ("Awesome", "Awesome!", "超厲害！"),
    ("bonusMsg", "Bonus %d", "獎勵 %d"),
    ("completed", "Level %d Clear!", "第 %d 關 過關！"),
    ("failed", "Level %d Failed", "第 %d 關 失敗"),
    ("yourscore", "Your Score", "你的分數"),
    ("Replay", "Watch a short video to play this level again?", "觀看一段短片，再玩一次這一關？"),
    # captions end in a colon in both languages, as "bastScore" (which the main menu
    # also puts straight before the best score)
    ("level", "Level:", "關卡："),
    ("scoreTitle", "Score:", "分數："),
    ("bastScore", "Best: ", "最高分："),
    ("taget", "Target:", "目標："),
    ("tool1", "Tap a block to smash it", "點一下方塊把它敲掉"),
    ("tool2", "Give every block a new colour?", "讓所有方塊換上新顏色？"),
    ("LevelNumber", "Level %d", "第 %d 關"),
    ("LevelNumber_s", "Lv.%d", "第%d關"),
    ("achi_title", "Achievements", "成就"),
    ("achi_reward", "Collect", "領取"),
    ("achi_compiled", "Done!", "已完成"),
    ("Daily_bonus", "Daily gift! Come back every day for another present.", "每日禮物！每天回來都有新的驚喜。"),
    ("shop_title", "Shop", "商店"),
    ("Free", "Free", "免費"),
    ("unknow", "Unavailable", "無法購買"),
    ("IAP_SUCCESS", "Thank you! Your coins are here.", "購買成功！金幣已送達。"),
    ("IAP_Error", "Purchase failed: %s", "購買失敗：%s"),
    ("backMsg", "Press back again to quit", "再按一次返回鍵離開遊戲"),
    # what the desktop host shows instead of the key above ("_desktop" texts)
    ("backMsg_desktop", "Escape again or Ctrl+Q to quit", "再按一次 Esc 或按 Ctrl+Q 離開"),
    # the desktop's sandbox, which plays the phone's platform services out locally
    ("sandbox_label", "SANDBOX", "沙盒測試"),
    ("sandbox_video", "Rewarded video (placeholder)", "獎勵影片（示範）"),
    ("sandbox_video_left", "%d s", "%d 秒"),
    ("sandbox_skip", "Skip", "略過"),
    ("sandbox_close", "Close", "關閉"),
    ("sandbox_store", "Store purchase", "商店購買"),
    ("sandbox_pack", "%d coins", "%d 金幣"),
    ("sandbox_approve", "Approve", "同意"),
    ("sandbox_decline", "Decline", "拒絕"),
    ("sandbox_fail", "Fail", "失敗"),
    ("sandbox_declined_error", "cancelled by the player (sandbox)", "玩家已取消（沙盒）"),
    ("sandbox_failed_error", "card declined (sandbox test error)", "卡片遭拒（沙盒測試錯誤）"),
    ("sandbox_leaderboard", "Leaderboard (local)", "排行榜（本機）"),
    ("sandbox_no_scores", "No scores reported yet", "尚未回報任何分數"),
    ("sandbox_interstitial", "Interstitial ad (placeholder)", "插頁廣告（示範）"),
    ("sandbox_banner", "SANDBOX banner ad", "沙盒橫幅廣告"),
    ("sandbox_medium_ad", "SANDBOX medium ad", "沙盒中型廣告"),
    ("sandbox_notice", "On a phone this would open:", "在手機上會開啟："),
]


def string_file(lang):
    col = 1 if lang == "EN" else 2
    name = "English" if lang == "EN" else "Traditional Chinese"
    out = ["; Hue Drop texts, %s (UTF-8). key=text; outer double quotes are dropped." % name]
    for row in STRINGS:
        text = row[col]
        # quote texts with edge spaces so the spaces survive editors that trim lines
        if text != text.strip():
            text = '"%s"' % text
        out.append("%s=%s" % (row[0], text))
    return ("\n".join(out) + "\n").encode("utf-8")


# Achievements: id, EN, TC, JP, icon, five stage targets.
_TILE_TARGETS = (20, 100, 300, 800, 2000)
ACHIEVEMENTS = [
    (1, "Climber", "步步高升", "ステップアップ", (2, 5, 10, 20, 50)),
    (2, "Hammer Time", "鐵鎚達人", "ハンマー名人", (1, 5, 20, 50, 100)),
    (3, "Colour Magic", "變色魔法", "カラーマジック", (1, 5, 20, 50, 100)),
    (4, "Stargazer", "觀星者", "星をみる人", _TILE_TARGETS),
    (5, "Sweetheart", "甜心", "スイートハート", _TILE_TARGETS),
    (6, "Moonlight", "月光", "ムーンライト", _TILE_TARGETS),
    (7, "Raindrops", "雨滴", "あまつぶ", _TILE_TARGETS),
    (8, "Green Leaf", "綠葉", "みどりの葉", _TILE_TARGETS),
    (9, "Gem Hunter", "寶石獵人", "宝石ハンター", _TILE_TARGETS),
    (10, "Melody", "旋律", "メロディー", _TILE_TARGETS),
    (11, "Thunder", "雷電", "かみなり", _TILE_TARGETS),
    (12, "Blossom", "花開", "はなざかり", _TILE_TARGETS),
    (13, "Cloud Nine", "九霄雲外", "雲の上", _TILE_TARGETS),
    (14, "Royalty", "皇冠", "ロイヤル", _TILE_TARGETS),
    (15, "Paw Prints", "小腳印", "あしあと", _TILE_TARGETS),
]

# One gift per weekday, Sunday first: (day, type, count, icon); type 0 coins,
# 1 hammers, 2 reshuffles. The day column comes first because the table keys rows
# by their first cell and keeps only the first row of each key.
DAILY = [
    ("Sun", 0, 10, "gift_coins"),
    ("Mon", 0, 3, "gift_coins"),
    ("Tue", 1, 1, "gift_hammer"),
    ("Wed", 0, 5, "gift_coins"),
    ("Thu", 2, 1, "gift_wand"),
    ("Fri", 0, 5, "gift_coins"),
    ("Sat", 1, 2, "gift_hammer"),
]


def _csv(header_kinds, names, rows):
    for r in rows:
        for cell in r:
            s = str(cell)
            assert "," not in s and "\n" not in s and "\r" not in s, s
    lines = [",".join(header_kinds), ",".join(names)] + [",".join(str(c) for c in r) for r in rows]
    return ("\n".join(lines) + "\n").encode("utf-8")


def achievement_csv():
    names = ["ID", "Achievement_Name_EN", "Achievement_Name_TC", "Achievement_Name_JP", "Icon"] + \
            ["Target_%02d" % i for i in range(1, 6)]
    kinds = ["int", "text", "text", "text", "picture"] + ["int"] * 5
    rows = [[i, en, tc, jp, "achi_%02d" % i] + list(t) for i, en, tc, jp, t in ACHIEVEMENTS]
    return _csv(kinds, names, rows)


def daily_csv():
    return _csv(["text", "int", "int", "picture"], ["day", "type", "count", "Icon"],
                [list(r) for r in DAILY])
